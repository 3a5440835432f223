#include "ctl/Journal.h"

#include "ctl/ExitCodes.h"
#include "ctl/Session.h"
#include "platform/win32/journal_file.h"
#include "ports/port_map.h"
#include "protocol/JournalEntry.h"
#include "protocol/Printable.h"

void JournalChange(const Invocation& invocation, const std::string& setting,
                   const std::optional<std::string>& oldValue,
                   const std::optional<std::string>& newValue, const std::string& command) {
  static bool warned = false;
  JournalEntry entry;
  entry.time = JournalTimeOf(std::chrono::system_clock::now());
  entry.user = win32::JournalUser();
  entry.host = win32::JournalHost();
  entry.program = CtlProgram;
  entry.port = invocation.port;
  entry.device = ports::DevicePathForPort(invocation.port.c_str());
  entry.setting = setting;
  entry.oldValue = oldValue;
  entry.newValue = newValue;
  entry.command = command;
  const win32::JournalFile file = win32::FindJournalFile();
  std::string error;
  if (win32::AppendJournalLine(file, JournalLine(entry), &error) || warned) return;
  warned = true;
  Complain(ExitDone, "warning: the change journal " + Printable(file.path) + " " + error +
                         "; the changes go to the console all the same");
}
