// Connecting to a serial port server, bounded in time so that opening a
// port never holds the window.
#pragma once

#include <string>

#include <chrono>

#include "platform/win32_types/Win32Types.h"

namespace ports {

using Clock = std::chrono::steady_clock;

struct ConnectFailure {
  DWORD code = ERROR_SUCCESS;
  std::string cause;  // "connection refused", "unknown host", "timed out", ...
};

// Looks the host up and connects to the port, both before the deadline.
// Returns a connected, non-blocking socket, or -1 with the failure.
int ConnectBefore(const std::string& host, const std::string& port, Clock::time_point deadline,
                  ConnectFailure* failure);

// Waits until fd is ready for events or the deadline passes. The events that
// came (0 at the deadline), or -1 when poll() failed.
int WaitForSocket(int fd, short events, Clock::time_point deadline);

}  // namespace ports
