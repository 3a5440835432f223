/*
 * Lets a failing call store its error and return in one statement.
 */
#include "platform/win32/errors.h"

namespace win32 {

BOOL FailWith(DWORD code) {
  SetLastError(code);
  return FALSE;
}

}  // namespace win32
