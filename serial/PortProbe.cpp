#include "serial/PortProbe.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/win32.h"
#include "ports/open_failure.h"
#include "protocol/LineFramer.h"
#include "serial/Link.h"
#include "serial/OpenPort.h"

namespace {

using Clock = std::chrono::steady_clock;

const DWORD NoInterval = 0xFFFFFFFFu;  // MAXDWORD
// The longest single wait for bytes.
const DWORD LongestWaitMs = 100;
// A write that takes longer than this has stuck.
const DWORD WriteLimitMs = 2000;

std::string OpenFailure(const std::string& device) {
  std::string detail = ports::LastOpenFailureDetail();
  if (!detail.empty()) return detail;
  return device + ": cannot be opened (error " + std::to_string(GetLastError()) + ")";
}

// The port with its two events, closed when it goes.
class ProbedPort {
 public:
  explicit ProbedPort(HANDLE port)
      : port_(port),
        readEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        writeEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~ProbedPort() {
    CloseHandle(port_);
    CloseHandle(readEvent_);
    CloseHandle(writeEvent_);
  }
  ProbedPort(const ProbedPort&) = delete;
  ProbedPort& operator=(const ProbedPort&) = delete;

  bool Send(const std::string& text) {
    OVERLAPPED overlapped;
    memset(&overlapped, 0, sizeof overlapped);
    overlapped.hEvent = writeEvent_;
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(text.size());
    if (!WriteFile(port_, text.data(), length, &written, &overlapped) && !Complete(&overlapped, &written))
      return false;
    return written == length;
  }

  // Appends what arrives within `waitMs` (at least 1) to `received`; it
  // returns as soon as any byte is there. False when the port failed.
  bool Read(DWORD waitMs, std::string* received) {
    COMMTIMEOUTS timeouts = {NoInterval, NoInterval, waitMs, 0, WriteLimitMs};
    char buffer[256];
    OVERLAPPED overlapped;
    memset(&overlapped, 0, sizeof overlapped);
    overlapped.hEvent = readEvent_;
    DWORD count = 0;
    if (!SetCommTimeouts(port_, &timeouts)) return false;
    if (!ReadFile(port_, buffer, sizeof buffer, &count, &overlapped) && !Complete(&overlapped, &count))
      return false;
    received->append(buffer, count);
    return true;
  }

  bool DropReceived() { return PurgeComm(port_, PURGE_RXCLEAR); }

 private:
  bool Complete(OVERLAPPED* overlapped, DWORD* count) {
    if (GetLastError() != ERROR_IO_PENDING) return false;
    return GetOverlappedResult(port_, overlapped, count, TRUE);
  }

  HANDLE port_;
  HANDLE readEvent_;
  HANDLE writeEvent_;
};

}  // namespace

ProbeResult ProbePort(const std::string& device, const std::string& command,
                      std::chrono::milliseconds limit,
                      const std::function<bool(const char* line, LineEnd end)>& isAnswer) {
  ProbeResult result;
  HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, 0);
  if (handle == INVALID_HANDLE_VALUE) {
    result.failure = OpenFailure(device);
    return result;
  }
  ProbedPort port(handle);
  if (ConfigureLine(handle, BaudRate) != nullptr) {
    result.failure = device + ": not a serial port (its line settings cannot be set)";
    return result;
  }
  result.opened = true;
  // Whatever waited on the line answers nothing that is sent now.
  if (!port.DropReceived() || !port.Send(command)) {
    result.failure = device + ": the port failed; the device may have gone";
    return result;
  }
  const Clock::time_point deadline = Clock::now() + limit;
  // Lines are framed as the link frames them: a piece cut from noise is
  // never taken for an answer.
  LineFramer framer;
  std::string received;
  for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    received.clear();
    if (!port.Read(std::clamp<DWORD>(static_cast<DWORD>(left), 1, LongestWaitMs), &received)) {
      result.failure = device + ": the port failed; the device may have gone";
      return result;
    }
    framer.FrameRead(received.data(), received.size(), [&](const char* line, int, LineEnd end) {
      if (result.answered || !isAnswer(line, end)) return;
      result.answered = true;
      result.reply = line;
    });
    if (result.answered) return result;
  }
  return result;
}
