// Opening a COM port for the console: 38400 8N1, DTR and RTS off, overlapped.
#pragma once

#include <string>

#include "platform/win32/win32.h"

// The port's handle, or -1 after a failure, whose cause is reported as one
// memo line. The port is opened and set up on a thread of its own (a
// network port may take seconds); the window goes on handling its events
// meanwhile. A window that closes meanwhile gets -1 and no message.
HANDLE OpenPort(int index, int baud);

// True while OpenPort waits for its port: whatever would open or close the
// link must hold off until it is false.
bool PortOpenInProgress();

// What opening and setting up a port came to.
struct PortSetup {
  // The port, set up; INVALID_HANDLE_VALUE when either step failed.
  HANDLE port = INVALID_HANDLE_VALUE;
  bool created = false;
  // When the open failed: its code and the plain line that says why.
  DWORD open_error = ERROR_SUCCESS;
  std::string detail;
  // When the line could not be set up: the message of the step that failed.
  const char* setup_failure = nullptr;
};

// Opens COM1..COM4 (index 0..3, not checked) and sets the line up, with no
// word in the memo, so that it may run on any thread. A port whose setup
// failed is closed again.
PortSetup SetUpPort(int index, int baud);

// The line for the console on a freshly created handle: the baud rate, 8N1,
// DTR and RTS off, flow control as the driver has it, and the link's
// time-outs. Null when it is set up, otherwise the message of the step that
// failed.
const char* ConfigureLine(HANDLE port, int baud);

// Reports a setup in the memo as OpenPort does: the open's failure, or
// "Port opened.." and then the failure of the setup, if any. The port, or -1.
HANDLE ReportPortSetup(const PortSetup& setup);

// How long a write may take in all before it counts as failed.
const DWORD WriteLimitMs = 2000;
