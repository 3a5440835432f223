// Opening COM1..COM4 and setting the line up for the console, with no word
// in the memo, so that it may run on any thread: the window's own open and
// the background open of a lost port both call it.
#pragma once

#include <string>

#include "platform/WindowsCalls.h"

// What opening and setting up a port came to.
struct PortSetup {
  // The port, set up; INVALID_HANDLE_VALUE when either step failed.
  HANDLE port = INVALID_HANDLE_VALUE;
  bool created = false;
  // The device the port reached, as the port map named it at the open.
  std::string device;
  // When the open failed: its code and the plain line that says why.
  DWORD open_error = ERROR_SUCCESS;
  std::string detail;
  // When the line could not be set up: the message of the step that failed.
  const char* setup_failure = nullptr;
};

// Opens COM1..COM4 (index 0..3, not checked) and sets the line up. A port
// whose setup failed is closed again.
PortSetup SetUpPort(int index, int baud);

// The line for the console on a freshly created handle: the console's line
// settings at `baud` (SetLineSettings) and the link's time-outs. Null when it is set up, otherwise
// the message of the step that failed.
const char* ConfigureLine(HANDLE port, int baud);
