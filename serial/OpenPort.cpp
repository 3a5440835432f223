#include "serial/OpenPort.h"

#include "ports/open_failure.h"
#include "serial/PortOpener.h"
#include "serial/ReportMessage.h"

namespace {

const char* const PortNames[4] = {"COM1", "COM2", "COM3", "COM4"};

// The Windows text first, then the device and the cause in plain words.
void ReportOpenFailure(DWORD code, const std::string& detail) {
  if (code == ERROR_FILE_NOT_FOUND)
    ReportMessage("Port does not exist!");
  else if (code == ERROR_ACCESS_DENIED)
    ReportMessage("Windows denied access!");
  else
    ReportMessage("Unknown error %d!", static_cast<int>(code));
  if (!detail.empty()) ReportMessage("%s", detail.c_str());
}

}  // namespace

const char* ConfigureLine(HANDLE port, int baud) {
  DCB dcb;
  if (!GetCommState(port, &dcb)) return "GetCommState returned an Error";
  // Only these members change; flow control and the rest stay as the
  // driver has them.
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  if (!SetCommState(port, &dcb)) return "SetCommState error";

  COMMTIMEOUTS timeouts;
  if (!GetCommTimeouts(port, &timeouts)) return "GetCommTimeouts error";
  // A reply is complete once the line has been quiet for 5 ms.
  timeouts.ReadIntervalTimeout = 5;
  // A write that the far end does not take within the limit ends short,
  // and the writer reports it: a line that takes nothing never holds a
  // write for ever.
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = WriteLimitMs;
  if (!SetCommTimeouts(port, &timeouts)) return "SetCommTimeouts error";
  return nullptr;
}

namespace {

bool Opening = false;

}  // namespace

PortSetup SetUpPort(int index, int baud) {
  PortSetup setup;
  HANDLE port = CreateFileA(PortNames[index], GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, 0);
  if (port == INVALID_HANDLE_VALUE) {
    setup.open_error = GetLastError();
    setup.detail = ports::LastOpenFailureDetail();
    return setup;
  }
  setup.created = true;
  setup.setup_failure = ConfigureLine(port, baud);
  if (setup.setup_failure != nullptr)
    CloseHandle(port);
  else
    setup.port = port;
  return setup;
}

HANDLE ReportPortSetup(const PortSetup& setup) {
  if (!setup.created) {
    ReportOpenFailure(setup.open_error, setup.detail);
    return INVALID_HANDLE_VALUE;
  }
  ReportMessage("Port opened..");
  if (setup.setup_failure != nullptr) ReportMessage("%s", setup.setup_failure);
  return setup.port;
}

HANDLE OpenPort(int index, int baud) {
  // The stored port index comes from a file: never read past the table.
  if (index < 0 || index > 3) {
    ReportMessage("Port does not exist!");
    return INVALID_HANDLE_VALUE;
  }
  PortOpener opener;
  opener.Start(index, baud);
  PortSetup setup;
  Opening = true;
  const bool ended = opener.AwaitHandlingEvents(&setup);
  Opening = false;
  if (!ended) return INVALID_HANDLE_VALUE;
  return ReportPortSetup(setup);
}

bool PortOpenInProgress() { return Opening; }
