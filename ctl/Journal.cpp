#include "ctl/Journal.h"

#include "ctl/ExitCodes.h"
#include "ctl/Session.h"
#include "journal/ChangeEntry.h"
#include "journal/JournalFile.h"
#include "ports/PortMap.h"
#include "protocol/Printable.h"

void JournalChange(const Invocation& invocation, const std::string& setting,
                   const std::optional<std::string>& oldValue,
                   const std::optional<std::string>& newValue, const std::string& command) {
  static bool warned = false;
  // Once another program held the lock past the wait, each later change
  // tries it once: a held lock costs a run one wait, not one per change.
  static bool lockHeld = false;
  const JournalEntry entry =
      ChangeEntry(CtlProgram, invocation.port, ports::DevicePathForPort(invocation.port.c_str()),
                  setting, oldValue, newValue, command);
  JournalFile file = FindJournalFile();
  if (lockHeld) file.lockWait = std::chrono::milliseconds(0);
  std::string error;
  bool locked = false;
  if (AppendJournalLine(file, JournalLine(entry), &error, JournalRotateBytes, &locked)) return;
  lockHeld = lockHeld || locked;
  if (warned) return;
  warned = true;
  Complain(ExitDone, "warning: the change journal " + Printable(file.path) + " " + error +
                         "; the changes go to the console all the same");
}
