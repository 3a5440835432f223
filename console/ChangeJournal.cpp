#include "console/ChangeJournal.h"

#include <chrono>

#include "console/LinkSupervisor.h"
#include "platform/win32/journal_file.h"
#include "ports/port_map.h"
#include "protocol/JournalEntry.h"
#include "serial/ReportMessage.h"

namespace {

bool FailureShown = false;

}  // namespace

void JournalChange(const std::string& setting, const std::optional<std::string>& oldValue,
                   const std::optional<std::string>& newValue, const std::string& command) {
  // Who and where do not change while the window runs.
  static const std::string user = win32::JournalUser();
  static const std::string host = win32::JournalHost();
  JournalEntry entry;
  entry.time = JournalTimeOf(std::chrono::system_clock::now());
  entry.user = user;
  entry.host = host;
  entry.program = WindowProgram;
  entry.port = "COM" + std::to_string(PortIndex + 1);
  entry.device = ports::DeviceOfPort(PortIndex + 1).device;
  entry.setting = setting;
  entry.oldValue = oldValue;
  entry.newValue = newValue;
  entry.command = command;
  const win32::JournalFile file = win32::FindJournalFile();
  std::string error;
  if (win32::AppendJournalLine(file, JournalLine(entry), &error) || FailureShown) return;
  FailureShown = true;
  ReportMessage("Change journal %s %s; changes are sent all the same", file.path.c_str(),
                error.c_str());
}
