// Opening a COM port for the console: 38400 8N1, DTR and RTS off, overlapped.
#pragma once

#include "platform/win32/win32.h"

// The port's handle, or -1 after a failure, whose cause is reported as one
// memo line.
HANDLE OpenPort(int index, int baud);
// The first step of OpenPort alone, reporting nothing, so that it may run on
// any thread: the handle of COM1..COM4 (index 0..3, not checked), or
// INVALID_HANDLE_VALUE with the cause in GetLastError().
HANDLE CreatePortHandle(int index);
// The rest of OpenPort on a freshly created handle: reports "Port opened..",
// sets the line up, and closes the handle and returns -1 when that fails.
HANDLE ConfigurePort(HANDLE port, int baud);
