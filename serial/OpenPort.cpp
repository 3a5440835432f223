#include "serial/OpenPort.h"

#include <string>

#include "ports/open_failure.h"
#include "serial/ReportMessage.h"

namespace {

const char* const PortNames[4] = {"COM1", "COM2", "COM3", "COM4"};

// The Windows text first, then the device and the cause in plain words.
void ReportOpenFailure(DWORD code) {
  if (code == ERROR_FILE_NOT_FOUND)
    ReportMessage("Port does not exist!");
  else if (code == ERROR_ACCESS_DENIED)
    ReportMessage("Windows denied access!");
  else
    ReportMessage("Unknown error %d!", static_cast<int>(code));
  std::string detail = ports::LastOpenFailureDetail();
  if (!detail.empty()) ReportMessage("%s", detail.c_str());
}

HANDLE Fail(HANDLE port, const char* message) {
  ReportMessage("%s", message);
  CloseHandle(port);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

HANDLE CreatePortHandle(int index) {
  return CreateFileA(PortNames[index], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, 0);
}

HANDLE OpenPort(int index, int baud) {
  // The stored port index comes from a file: never read past the table.
  if (index < 0 || index > 3) {
    ReportMessage("Port does not exist!");
    return INVALID_HANDLE_VALUE;
  }
  HANDLE port = CreatePortHandle(index);
  if (port == INVALID_HANDLE_VALUE) {
    ReportOpenFailure(GetLastError());
    return INVALID_HANDLE_VALUE;
  }
  return ConfigurePort(port, baud);
}

HANDLE ConfigurePort(HANDLE port, int baud) {
  ReportMessage("Port opened..");

  DCB dcb;
  if (!GetCommState(port, &dcb)) return Fail(port, "GetCommState returned an Error");
  // Only these members change; flow control and the rest stay as the
  // driver has them.
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  if (!SetCommState(port, &dcb)) return Fail(port, "SetCommState error");

  COMMTIMEOUTS timeouts;
  if (!GetCommTimeouts(port, &timeouts)) return Fail(port, "GetCommTimeouts error");
  // A reply is complete once the line has been quiet for 5 ms.
  timeouts.ReadIntervalTimeout = 5;
  if (!SetCommTimeouts(port, &timeouts)) return Fail(port, "SetCommTimeouts error");
  return port;
}
