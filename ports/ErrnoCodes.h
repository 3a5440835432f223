// How failures of the POSIX calls underneath become Windows error codes.
#pragma once

#include "platform/win32_types/Win32Types.h"

namespace ports {

// The Windows code that stands for an errno value. Every errno gets a code;
// those without a close Windows relative become ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error_number);

}  // namespace ports
