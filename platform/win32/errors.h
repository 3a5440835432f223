// How failures of the POSIX calls underneath become Windows error codes.
#pragma once

#include "platform/win32/win32.h"

namespace win32 {

// The Windows code that stands for an errno value. Every errno gets a code;
// those without a close Windows relative become ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error_number);

// Records code as this thread's last error and returns FALSE, the way every
// failing call of the platform ends.
BOOL FailWith(DWORD code);

}  // namespace win32
