#include "serial/PortSetUp.h"

#include "line/LineSetup.h"
#include "ports/OpenFailure.h"
#include "ports/PortFile.h"
#include "ports/PortOpen.h"

namespace {

const char* const PortNames[4] = {"COM1", "COM2", "COM3", "COM4"};

}  // namespace

const char* ConfigureLine(HANDLE port, int baud) {
  const char* settingsFailure = SetLineSettings(port, static_cast<DWORD>(baud));
  if (settingsFailure != nullptr) return settingsFailure;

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

PortSetup SetUpPort(int index, int baud) {
  PortSetup setup;
  HANDLE port =
      CreateFileA(ports::PortFileName(PortNames[index]).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    setup.open_error = GetLastError();
    ports::NoteOpenFailure(PortNames[index], setup.open_error);
    setup.detail = ports::LastOpenFailureDetail();
    return setup;
  }
  setup.created = true;
  setup.device = ports::LastOpenedDevice();
  setup.setup_failure = ConfigureLine(port, baud);
  if (setup.setup_failure != nullptr)
    CloseHandle(port);
  else
    setup.port = port;
  return setup;
}
