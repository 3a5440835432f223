// The console's line settings and the write limit, one set-up for every
// port that talks to the console: the window's link, brennick-ctl and the
// Ports dialog's Test.
#pragma once

#include "platform/WindowsCalls.h"

// The speed the console talks at.
const DWORD ConsoleBaudRate = 38400;

// How long a write may take in all before it counts as failed: a line that
// takes nothing never holds a write for ever.
const DWORD WriteLimitMs = 2000;

// Sets `baud`, 8 data bits, no parity, one stop bit, DTR and RTS off; flow
// control and the rest stay as the driver has them. Null when it is set,
// otherwise the message of the call that failed.
const char* SetLineSettings(HANDLE port, DWORD baud);
