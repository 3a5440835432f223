// Who runs the program, and on which machine: the Windows calls that name
// them, for the change journal.
#pragma once

#include "platform/win32_posix/win32.h"

const DWORD ERROR_INSUFFICIENT_BUFFER = 122;
const DWORD ERROR_BUFFER_OVERFLOW = 111;
// The longest names these calls give, without the terminating NUL.
const DWORD UNLEN = 256;
const DWORD MAX_COMPUTERNAME_LENGTH = 255;

// The logged-in user's name. *pcbBuffer: in, the buffer's size; out, the
// name's length with its NUL. FALSE with ERROR_INSUFFICIENT_BUFFER, and the
// size needed, when it does not fit.
BOOL GetUserNameA(char* lpBuffer, LPDWORD pcbBuffer);

// The machine's name. *nSize: in, the buffer's size; out, the name's length
// without its NUL. FALSE with ERROR_BUFFER_OVERFLOW, and the size needed,
// when it does not fit.
BOOL GetComputerNameA(char* lpBuffer, LPDWORD nSize);
