/*
 * Builds the journal entry for one change by putting the current time, the user and the host
 * beside what the caller passes. The two names are asked of Windows on the first call and kept for
 * later ones, while the time is taken anew on each call.
 */
#include "journal/ChangeEntry.h"

#include <chrono>

#include "platform/WindowsCalls.h"

namespace {

std::string UserName() {
  char name[UNLEN + 1];
  // Size goes in as the buffer's length, terminator included; a failed call gives an empty name,
  // so the entry is still made.
  DWORD size = sizeof name;
  return GetUserNameA(name, &size) ? name : "";
}

std::string ComputerName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? name : "";
}

}  // namespace

JournalEntry ChangeEntry(const std::string& program, const std::string& port,
                         const std::string& device, const std::string& setting,
                         const std::optional<std::string>& oldValue,
                         const std::optional<std::string>& newValue, const std::string& command) {
  // Who and where do not change while a program runs.
  static const std::string user = UserName();
  static const std::string host = ComputerName();
  JournalEntry entry;
  entry.time = JournalTimeOf(std::chrono::system_clock::now());
  entry.user = user;
  entry.host = host;
  entry.program = program;
  entry.port = port;
  entry.device = device;
  entry.setting = setting;
  entry.oldValue = oldValue;
  entry.newValue = newValue;
  entry.command = command;
  return entry;
}
