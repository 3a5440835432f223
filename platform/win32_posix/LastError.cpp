#include "platform/win32_posix/win32.h"

// Each thread has its own last error, so the receive thread's failures never
// overwrite a code that the main thread is about to read.
namespace {
thread_local DWORD last_error = ERROR_SUCCESS;
}

DWORD GetLastError() { return last_error; }

void SetLastError(DWORD code) { last_error = code; }
