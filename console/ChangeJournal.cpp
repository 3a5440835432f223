#include "console/ChangeJournal.h"

#include "console/LinkSupervisor.h"
#include "journal/ChangeEntry.h"
#include "serial/Link.h"
#include "serial/ReportMessage.h"

namespace {

bool FailureShown = false;

}  // namespace

void JournalChange(const std::string& setting, const std::optional<std::string>& oldValue,
                   const std::optional<std::string>& newValue, const std::string& command) {
  const JournalEntry entry = ChangeEntry(WindowProgram, "COM" + std::to_string(PortIndex + 1),
                                         LinkDevice, setting, oldValue, newValue, command);
  std::string path, error;
  if (WriteChangeEntry(entry, &path, &error) || FailureShown) return;
  FailureShown = true;
  ReportMessage("Change journal %s %s; changes are sent all the same", path.c_str(), error.c_str());
}
