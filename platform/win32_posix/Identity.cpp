#include "platform/win32_posix/Identity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The name that the effective user id has in the user database; its number
// when the database does not know it (a container, say).
std::string UserName() {
  std::vector<char> buffer(4096);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_name != nullptr && found->pw_name[0] != '\0')
    return found->pw_name;
  return std::to_string(geteuid());
}

std::string HostName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

// Copies `text` with its NUL when it fits; `withNul` says which length the
// caller is told.
BOOL CopyOut(const std::string& text, char* buffer, LPDWORD size, bool withNul, DWORD tooSmall) {
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    SetLastError(tooSmall);
    return FALSE;
  }
  std::memcpy(buffer, text.c_str(), needed);
  *size = withNul ? needed : needed - 1;
  return TRUE;
}

}  // namespace

BOOL GetUserNameA(char* lpBuffer, LPDWORD pcbBuffer) {
  return CopyOut(UserName(), lpBuffer, pcbBuffer, true, ERROR_INSUFFICIENT_BUFFER);
}

BOOL GetComputerNameA(char* lpBuffer, LPDWORD nSize) {
  return CopyOut(HostName(), lpBuffer, nSize, false, ERROR_BUFFER_OVERFLOW);
}
