// Opening a COM port for the console: 38400 8N1, DTR and RTS off, overlapped.
#pragma once

#include "platform/win32/win32.h"

// The port's handle, or -1 after a failure, whose cause is reported as one
// memo line.
HANDLE OpenPort(int index, int baud);
