#include "line/SerialLinePort.h"

#include "line/ConsoleLine.h"
#include "line/LineSetup.h"
#include "ports/OpenFailure.h"
#include "ports/PortFile.h"
#include "ports/PortMap.h"

namespace {

// No read time-out at all: a read waits until its buffer is full. The line
// asks for no more than the port holds, or for the first byte to come, and
// its own deadline cancels a wait for that first byte; time-outs that end a
// read early (an interval, a total, "return what is there") are not used,
// since Wine does not end such reads as Windows does. The write limit bounds
// a write.
const COMMTIMEOUTS LineTimeouts = {0, 0, 0, 0, WriteLimitMs};

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The platform's own line names the device and the cause: "/dev/ttyUSB0:
// held by another program", "studio3:4001: connection refused" for a network
// port. A COM port is named in front of its device.
std::string OpenFailure(const std::string& port, DWORD code) {
  const std::string detail = ports::LastOpenFailureDetail();
  if (detail.empty())
    return PortWithDevice(port) + ": cannot be opened (error " + std::to_string(code) + ")";
  if (StartsWith(detail, port + ":") || StartsWith(detail, ports::ShortDeviceName(port) + ":"))
    return detail;
  return port + ": " + detail;
}

}  // namespace

// The line settings and the first time-outs come at once, so that even the
// first command has its write limit.
std::unique_ptr<LinePort> SerialLinePort::Open(const std::string& port, std::string* error,
                                               std::string* cause) {
  HANDLE handle =
      CreateFileA(ports::PortFileName(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    ports::NoteOpenFailure(port, code);
    *error = OpenFailure(port, code);
    *cause = ports::LastOpenFailureCause();
    if (cause->empty()) *cause = "cannot be opened (error " + std::to_string(code) + ")";
    return nullptr;
  }
  std::unique_ptr<LinePort> opened(new SerialLinePort(handle));
  COMMTIMEOUTS timeouts = LineTimeouts;
  if (SetLineSettings(handle, ConsoleBaudRate) != nullptr || !SetCommTimeouts(handle, &timeouts)) {
    *cause = "not a serial port (its line settings cannot be set)";
    *error = port + ": " + *cause;
    return nullptr;
  }
  return opened;
}

SerialLinePort::~SerialLinePort() { CloseHandle(handle_); }

bool SerialLinePort::BytesHeld(DWORD* count) {
  COMSTAT held;
  if (!ClearCommError(handle_, nullptr, &held)) return false;
  *count = held.cbInQue;
  return true;
}

bool SerialLinePort::DropHeld() { return PurgeComm(handle_, PURGE_RXCLEAR) != FALSE; }
