// A port tried on its own, away from the link: opened by its device name,
// set up as the link sets its port up, one command sent and the first
// fitting line awaited. The Ports dialog's Test runs it on a thread of its
// own; the link and its port are never touched.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "protocol/LineFramer.h"

struct ProbeResult {
  // False when the port did not open or could not be set up; `failure` then
  // says why in one line that names the device.
  bool opened = false;
  std::string failure;
  // A line for which the caller's test said yes came within the limit.
  bool answered = false;
  std::string reply;
};

// Opens `device` (a device path or a network port's name), sends `command`,
// and waits up to `limit` from the send for a line, framed as the link frames
// it, for which `isAnswer` is true; other lines are passed over. Closes the
// port before it returns.
ProbeResult ProbePort(const std::string& device, const std::string& command,
                      std::chrono::milliseconds limit,
                      const std::function<bool(const char* line, LineEnd end)>& isAnswer);
