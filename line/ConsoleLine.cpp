#include "line/ConsoleLine.h"

#include <algorithm>
#include <cstring>

#include "line/LineSetup.h"
#include "ports/DeviceName.h"
#include "ports/OpenFailure.h"
#include "ports/PortMap.h"

namespace {

// The longest single wait for bytes, so that a stop request is seen soon.
const DWORD LongestWaitMs = 100;
// How often a write that waits looks at the stop request.
const DWORD StopCheckMs = 20;
// How long past the port's own write limit a write is still waited for: a
// serial port's write time-out ends it, this ends it where none does (a
// network port's socket has none).
const DWORD WriteLimitSlackMs = 500;

// The most that one drop of what was received reads, as a purge would: a far
// end that sends without a pause must not hold the caller.
const DWORD DropLimit = 64 * 1024;

}  // namespace

std::string PortWithDevice(const std::string& port) {
  const std::string device = ports::DevicePathForPort(port.c_str());
  return device.empty() || device == ports::LocalDevicePath(port) ? port
                                                                  : port + " (" + device + ")";
}

std::unique_ptr<ConsoleLine> ConsoleLine::Open(const std::string& port, std::string* error,
                                               std::string* cause, StopCheck stopRequested) {
  std::string causeAlone;
  std::unique_ptr<LinePort> opened = OpenLinePort(port, error, &causeAlone);
  if (cause != nullptr) *cause = causeAlone;
  if (!opened) return nullptr;
  return std::unique_ptr<ConsoleLine>(new ConsoleLine(std::move(opened), port, stopRequested));
}

ConsoleLine::ConsoleLine(std::unique_ptr<LinePort> port, std::string name, StopCheck stopRequested)
    : port_(std::move(port)),
      name_(std::move(name)),
      readEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      writeEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      stopRequested_(stopRequested) {}

ConsoleLine::~ConsoleLine() {
  port_.reset();
  CloseHandle(readEvent_);
  CloseHandle(writeEvent_);
}

bool ConsoleLine::Send(const std::string& text, OnStop onStop) {
  if (failed_ || (onStop == OnStop::Abandon && Stopping())) return false;
  OVERLAPPED overlapped;
  memset(&overlapped, 0, sizeof overlapped);
  overlapped.hEvent = writeEvent_;
  DWORD written = 0;
  DWORD length = static_cast<DWORD>(text.size());
  if (!WriteFile(port_->Handle(), text.data(), length, &written, &overlapped)) {
    if (GetLastError() != ERROR_IO_PENDING) {
      failed_ = true;
      return false;
    }
    if (!AwaitWrite(&overlapped, &written, onStop)) return false;
  }
  // A write that its time-out ended short has stuck.
  if (written != length) failed_ = true;
  return !failed_;
}

// The port's write time-out ends the write within WriteLimitMs, and the
// line's own deadline soon after where it does not; a stop request ends it
// sooner unless the command is to go out whole.
bool ConsoleLine::AwaitWrite(OVERLAPPED* overlapped, DWORD* written, OnStop onStop) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(WriteLimitMs + WriteLimitSlackMs);
  while (WaitForSingleObject(writeEvent_, StopCheckMs) == WAIT_TIMEOUT) {
    const bool stopped = onStop == OnStop::Abandon && Stopping();
    if (stopped || Clock::now() >= deadline) {
      CancelIoEx(port_->Handle(), overlapped);
      GetOverlappedResult(port_->Handle(), overlapped, written, TRUE);
      if (!stopped) failed_ = true;
      return false;
    }
  }
  if (!GetOverlappedResult(port_->Handle(), overlapped, written, TRUE)) failed_ = true;
  return !failed_;
}

DWORD ConsoleLine::ReadChunk(DWORD waitMs) {
  if (failed_) return 0;
  char buffer[1024];
  DWORD held = 0;
  if (!port_->BytesHeld(&held)) {
    failed_ = true;
    return 0;
  }
  // A read that may not wait takes what the port holds; with nothing held
  // it would only be started and cancelled, two wake-ups of the port's
  // worker for nothing.
  if (held == 0 && waitMs == 0) return 0;
  // What the port holds comes at once; with nothing there, the first byte
  // to come ends the wait.
  const DWORD wanted = std::clamp<DWORD>(held, 1, sizeof buffer);
  DWORD count = 0;
  if (!Read(buffer, wanted, waitMs, &count)) {
    failed_ = true;
    return 0;
  }
  framer_.FrameRead(buffer, count, [this](const char* text, int length, LineEnd end) {
    lines_.push_back({std::string(text, static_cast<size_t>(length)), end});
    if (!anyLine_) turnedAway_ = ports::IsPortInUseRefusal(lines_.back().text);
    anyLine_ = true;
  });
  return count;
}

// A read cancelled at its deadline is no failure: it gives what it took.
bool ConsoleLine::Read(char* buffer, DWORD wanted, DWORD waitMs, DWORD* count) {
  OVERLAPPED overlapped;
  memset(&overlapped, 0, sizeof overlapped);
  overlapped.hEvent = readEvent_;
  if (ReadFile(port_->Handle(), buffer, wanted, count, &overlapped)) return true;
  if (GetLastError() != ERROR_IO_PENDING) return false;
  if (WaitForSingleObject(readEvent_, waitMs) != WAIT_OBJECT_0)
    CancelIoEx(port_->Handle(), &overlapped);
  if (GetOverlappedResult(port_->Handle(), &overlapped, count, TRUE)) return true;
  return GetLastError() == ERROR_OPERATION_ABORTED;
}

bool ConsoleLine::Stopping() const { return stopRequested_ != nullptr && stopRequested_(); }

std::string ConsoleLine::FailureLine() const {
  if (TurnedAway()) return name_ + ": " + ports::kHeldByAnotherProgram;
  return name_ + ": the port failed; the device may have gone";
}

std::optional<ConsoleLine::Line> ConsoleLine::NextLine(Clock::time_point deadline) {
  while (lines_.empty()) {
    Clock::time_point now = Clock::now();
    if (failed_ || now >= deadline || Stopping()) return std::nullopt;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    ReadChunk(std::clamp<DWORD>(static_cast<DWORD>(left), 1, LongestWaitMs));
  }
  Line line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

void ConsoleLine::DropReceived() {
  // What the device holds is read and dropped rather than purged, so that
  // every byte passes the framer: a server's first words, which turn this
  // line away, count even when they came before anything was asked.
  for (DWORD dropped = 0; dropped < DropLimit;) {
    const DWORD count = ReadChunk(0);
    if (count == 0) break;
    dropped += count;
  }
  framer_.Clear();
  lines_.clear();
}
