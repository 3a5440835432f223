// How a failing call of the platform ends.
#pragma once

#include "platform/win32_posix/win32.h"

namespace win32 {

// Records code as this thread's last error and returns FALSE, the way every
// failing call of the platform ends.
BOOL FailWith(DWORD code);

}  // namespace win32
