// The serial line to the console as brennick-ctl uses it: opened exclusively
// as the window opens it (38400 baud, 8N1, DTR and RTS off), whole commands
// written, and what comes back cut into lines. Every wait is short, so a
// caller can stop between any two of them.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ctl/LineFramer.h"
#include "platform/win32/win32.h"

// The port and the device behind it: "COM1 (/dev/ttyUSB0)"; a device path
// names itself.
std::string PortWithDevice(const std::string& port);

class ConsoleLine {
 public:
  using Clock = std::chrono::steady_clock;

  // The open line, or nothing with `error` saying why: the port, its device
  // and the cause; `cause`, when given, gets the cause alone ("held by
  // another program").
  static std::unique_ptr<ConsoleLine> Open(const std::string& port, std::string* error,
                                           std::string* cause = nullptr);
  ~ConsoleLine();
  ConsoleLine(const ConsoleLine&) = delete;
  ConsoleLine& operator=(const ConsoleLine&) = delete;

  // Writes all of `text`. False when the port failed.
  bool Send(const std::string& text);
  // The next line received before `deadline`; nothing when none came or the
  // port failed.
  std::optional<std::string> NextLine(Clock::time_point deadline);
  // Forgets everything received so far, the lines and the part of a line:
  // none of it answers what is sent next.
  void DropReceived();

  // From now on a stop request (Ctrl-C, or a run out of time) ends every
  // wait for a line at once.
  void EndWaitsOnStop() { endWaitsOnStop_ = true; }
  // A stop was requested and this line heeds it: nothing more is worth
  // sending.
  bool Stopping() const;

  // The port failed (the device went away); nothing more goes out or comes in.
  bool Failed() const { return failed_; }
  const std::string& Name() const { return name_; }

 private:
  ConsoleLine(HANDLE port, std::string name);
  // Reads what arrives within `waitMs` (at least 1) into the framer: it
  // returns as soon as any byte is there. The number of bytes read.
  DWORD ReadChunk(DWORD waitMs);
  bool Complete(OVERLAPPED* overlapped, DWORD* count);

  HANDLE port_;
  std::string name_;
  HANDLE readEvent_;
  HANDLE writeEvent_;
  LineFramer framer_;
  bool failed_ = false;
  bool endWaitsOnStop_ = false;
};
