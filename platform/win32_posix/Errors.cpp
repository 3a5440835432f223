/*
 * Lets a failing call set its error and return in one statement.
 */
#include "platform/win32_posix/Errors.h"

namespace win32 {

BOOL FailWith(DWORD code) {
  SetLastError(code);
  return FALSE;
}

}  // namespace win32
