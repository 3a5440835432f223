// The blocking serial line to the console, as brennick-ctl and the Ports
// dialog's Test use it: opened exclusively as the window opens its port
// (38400 baud, 8N1, DTR and RTS off), whole commands written, and what comes
// back cut into lines as the window cuts them. Every wait is short, so a
// caller can stop between any two of them, and a stop request ends a wait
// early.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "line/LinePort.h"
#include "platform/WindowsCalls.h"
#include "protocol/LineFramer.h"

// The port and the device behind it: "COM1 (/dev/ttyUSB0)"; a device path
// names itself.
std::string PortWithDevice(const std::string& port);

class ConsoleLine {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether a stop was requested; a line given none is never stopped.
  using StopCheck = bool (*)();

  struct Line {
    std::string text;
    LineEnd end;
  };

  // What a write does when a stop is requested while it waits.
  enum class OnStop {
    Abandon,  // the write is cancelled and the send fails
    Finish,   // the command goes out whole first (the write limit bounds it)
  };

  // Opens `port` (a COM name, a device path or a network port's name) and
  // waits for it. The open line, or nothing with `error` saying why: the
  // port, its device and the cause. `cause`, when given, gets the cause
  // alone ("held by another program"). The line's waits heed
  // `stopRequested`.
  static std::unique_ptr<ConsoleLine> Open(const std::string& port, std::string* error,
                                           std::string* cause = nullptr,
                                           StopCheck stopRequested = nullptr);
  ~ConsoleLine();
  ConsoleLine(const ConsoleLine&) = delete;
  ConsoleLine& operator=(const ConsoleLine&) = delete;

  // Writes all of `text`. False when the port failed, or, with
  // OnStop::Abandon, when a stop request came before or during the write.
  bool Send(const std::string& text, OnStop onStop = OnStop::Abandon);
  // The next line received before `deadline`; nothing when none came, the
  // port failed or a stop was requested.
  std::optional<Line> NextLine(Clock::time_point deadline);
  // Forgets everything received so far, the lines and the part of a line:
  // none of it answers what is sent next.
  void DropReceived();

  // The caller's stop check says stop (in brennick-ctl: Ctrl-C, or a run
  // out of time): nothing more is worth sending.
  bool Stopping() const;

  // The port failed (the device went away); nothing more goes out or comes in.
  bool Failed() const { return failed_; }
  // The port's server turned this line away in its first words, because
  // another client has the port, and hung up: the port failed as held by
  // another program.
  bool TurnedAway() const { return failed_ && turnedAway_; }
  // The line that tells of it: "COM1: the port failed; the device may have
  // gone", or "tcp:studio3:4001: held by another program".
  std::string FailureLine() const;

 private:
  ConsoleLine(std::unique_ptr<LinePort> port, std::string name, StopCheck stopRequested);
  // Reads what arrives within `waitMs` into the framer: it returns as soon
  // as any byte is there, and at once with none when `waitMs` is 0. The
  // number of bytes read.
  DWORD ReadChunk(DWORD waitMs);
  // Reads `wanted` bytes, or what came of them within `waitMs`.
  bool Read(char* buffer, DWORD wanted, DWORD waitMs, DWORD* count);
  bool AwaitWrite(OVERLAPPED* overlapped, DWORD* written, OnStop onStop);

  std::unique_ptr<LinePort> port_;
  std::string name_;
  HANDLE readEvent_;
  HANDLE writeEvent_;
  StopCheck stopRequested_;
  LineFramer framer_;
  std::deque<Line> lines_;
  bool failed_ = false;
  bool anyLine_ = false;
  bool turnedAway_ = false;
};
