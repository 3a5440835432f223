// CreateFileA: opening a COM port through the port map, or a device given
// by its path.
#include "platform/win32/comm_port.h"
#include "platform/win32/errors.h"
#include "platform/win32/open_failure.h"
#include "platform/win32/port_map.h"
#include "platform/win32/terminal_device.h"

namespace {

// The detail for a name that leads to no device at all.
void RecordNothingBehind(const char* name) {
  std::string shown = name == nullptr ? "" : name;
  int number = win32::PortNumber(name);
  if (number == 0) {
    win32::RecordOpenFailure(shown, "no such port; the ports are COM1 to COM4");
    return;
  }
  win32::RecordOpenFailure(shown, "no serial port found for it (no UART at /dev/ttyS" +
                                      std::to_string(number - 1) +
                                      ", no USB or ACM adapter left for it)");
}

}  // namespace

// Only the name matters. A COM port is always opened for reading and writing,
// shared with no one and with overlapped I/O, whatever the other arguments
// ask for; that is how the link opens it.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD,
                   DWORD, HANDLE) {
  std::string device_path = win32::DevicePathForPort(lpFileName);
  if (device_path.empty()) {
    RecordNothingBehind(lpFileName);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::unique_ptr<win32::PortDevice> device;
  DWORD error = win32::OpenTerminalDevice(device_path, &device);
  std::shared_ptr<win32::ComPort> port;
  if (error == ERROR_SUCCESS) {
    error = win32::ComPort::Start(std::move(device), &port);
    if (error != ERROR_SUCCESS) win32::RecordOpenFailure(device_path, "no resources left to serve it");
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  win32::ClearOpenFailure();
  return win32::AddHandle(std::move(port));
}
