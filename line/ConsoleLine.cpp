#include "line/ConsoleLine.h"

#include <algorithm>
#include <cstring>

#include "line/LineSetup.h"
#include "ports/open_failure.h"
#include "ports/port_map.h"

namespace {

const DWORD NoInterval = 0xFFFFFFFFu;  // MAXDWORD
// The longest single wait for bytes, so that a stop request is seen soon.
const DWORD LongestWaitMs = 100;
// How often a write that waits looks at the stop request.
const DWORD StopCheckMs = 20;

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The platform's own line names the device and the cause: "/dev/ttyUSB0:
// held by another program", "studio3:4001: connection refused" for a network
// port. A COM port is named in front of its device.
std::string OpenFailure(const std::string& port) {
  const std::string detail = ports::LastOpenFailureDetail();
  if (detail.empty())
    return PortWithDevice(port) + ": cannot be opened (error " + std::to_string(GetLastError()) +
           ")";
  if (StartsWith(detail, port + ":") || StartsWith(detail, ports::ShortDeviceName(port) + ":"))
    return detail;
  return port + ": " + detail;
}

// The most that one drop of what was received reads, as a purge would: a far
// end that sends without a pause must not hold the caller.
const DWORD DropLimit = 64 * 1024;

// Read timeouts for one read: return as soon as any byte is there, or after
// `waitMs`; with no wait, at once with what is there.
COMMTIMEOUTS ReadTimeouts(DWORD waitMs) {
  if (waitMs == 0) return {NoInterval, 0, 0, 0, WriteLimitMs};
  return {NoInterval, NoInterval, waitMs, 0, WriteLimitMs};
}

// Opens the port and gives it the line settings and its first time-outs, so
// that even the first command has its write limit. On failure `error` is the
// whole line and `cause` the cause alone.
HANDLE OpenConfigured(const std::string& port, std::string* error, std::string* cause) {
  HANDLE handle = CreateFileA(port.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, 0);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = OpenFailure(port);
    *cause = ports::LastOpenFailureCause();
    if (cause->empty()) *cause = "cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return INVALID_HANDLE_VALUE;
  }
  COMMTIMEOUTS timeouts = ReadTimeouts(LongestWaitMs);
  if (SetLineSettings(handle, ConsoleBaudRate) != nullptr || !SetCommTimeouts(handle, &timeouts)) {
    CloseHandle(handle);
    *cause = "not a serial port (its line settings cannot be set)";
    *error = port + ": " + *cause;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

}  // namespace

std::string PortWithDevice(const std::string& port) {
  const std::string device = ports::DevicePathForPort(port.c_str());
  return device.empty() || device == port ? port : port + " (" + device + ")";
}

std::unique_ptr<ConsoleLine> ConsoleLine::Open(const std::string& port, std::string* error,
                                               std::string* cause, StopCheck stopRequested) {
  std::string causeAlone;
  HANDLE handle = OpenConfigured(port, error, &causeAlone);
  if (cause != nullptr) *cause = causeAlone;
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::unique_ptr<ConsoleLine>(new ConsoleLine(handle, port, stopRequested));
}

ConsoleLine::ConsoleLine(HANDLE port, std::string name, StopCheck stopRequested)
    : port_(port),
      name_(std::move(name)),
      readEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      writeEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      stopRequested_(stopRequested) {}

ConsoleLine::~ConsoleLine() {
  CloseHandle(port_);
  CloseHandle(readEvent_);
  CloseHandle(writeEvent_);
}

bool ConsoleLine::Complete(OVERLAPPED* overlapped, DWORD* count) {
  if (GetLastError() != ERROR_IO_PENDING) return false;
  return GetOverlappedResult(port_, overlapped, count, TRUE);
}

bool ConsoleLine::Send(const std::string& text, OnStop onStop) {
  if (failed_ || (onStop == OnStop::Abandon && Stopping())) return false;
  OVERLAPPED overlapped;
  memset(&overlapped, 0, sizeof overlapped);
  overlapped.hEvent = writeEvent_;
  DWORD written = 0;
  DWORD length = static_cast<DWORD>(text.size());
  if (!WriteFile(port_, text.data(), length, &written, &overlapped)) {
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

// The port's write time-out ends the write within WriteLimitMs; a stop
// request ends it sooner unless the command is to go out whole.
bool ConsoleLine::AwaitWrite(OVERLAPPED* overlapped, DWORD* written, OnStop onStop) {
  while (WaitForSingleObject(writeEvent_, StopCheckMs) == WAIT_TIMEOUT) {
    if (onStop == OnStop::Abandon && Stopping()) {
      CancelIoEx(port_, overlapped);
      GetOverlappedResult(port_, overlapped, written, TRUE);
      return false;
    }
  }
  if (!GetOverlappedResult(port_, overlapped, written, TRUE)) failed_ = true;
  return !failed_;
}

DWORD ConsoleLine::ReadChunk(DWORD waitMs) {
  if (failed_) return 0;
  COMMTIMEOUTS timeouts = ReadTimeouts(waitMs);
  char buffer[1024];
  OVERLAPPED overlapped;
  memset(&overlapped, 0, sizeof overlapped);
  overlapped.hEvent = readEvent_;
  DWORD count = 0;
  if (!SetCommTimeouts(port_, &timeouts) ||
      (!ReadFile(port_, buffer, sizeof buffer, &count, &overlapped) &&
       !Complete(&overlapped, &count))) {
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
