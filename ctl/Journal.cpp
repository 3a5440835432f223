#include "ctl/Journal.h"

#include "ctl/ExitCodes.h"
#include "ctl/Session.h"
#include "journal/ChangeEntry.h"
#include "ports/PortMap.h"
#include "protocol/Printable.h"

void JournalChange(const Invocation& invocation, const std::string& setting,
                   const std::optional<std::string>& oldValue,
                   const std::optional<std::string>& newValue, const std::string& command) {
  static bool warned = false;
  const JournalEntry entry =
      ChangeEntry(CtlProgram, invocation.port, ports::DevicePathForPort(invocation.port.c_str()),
                  setting, oldValue, newValue, command);
  std::string path, error;
  if (WriteChangeEntry(entry, &path, &error) || warned) return;
  warned = true;
  Complain(ExitDone, "warning: the change journal " + Printable(path) + " " + error +
                         "; the changes go to the console all the same");
}
