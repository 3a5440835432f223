// Opening a COM port for the console: 38400 8N1, DTR and RTS off, overlapped.
#pragma once

#include <string>

#include "platform/WindowsCalls.h"
#include "serial/PortSetUp.h"

// The port's handle, or -1 after a failure, whose cause is reported as one
// memo line. The port is opened and set up on a thread of its own (a
// network port may take seconds); the window goes on handling its events
// meanwhile. A window that closes meanwhile gets -1 and no message.
// `device`, when given, is set to the device the port reached (see
// PortSetup).
HANDLE OpenPort(int index, int baud, std::string* device = nullptr);

// True while OpenPort waits for its port: whatever would open or close the
// link must hold off until it is false.
bool PortOpenInProgress();
// The index of the port OpenPort waits for, or -1.
int PortBeingOpened();

// Reports a setup in the memo as OpenPort does: the open's failure, or
// "Port opened.." and then the failure of the setup, if any. The port, or -1.
HANDLE ReportPortSetup(const PortSetup& setup);
