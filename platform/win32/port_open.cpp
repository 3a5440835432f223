// CreateFileA: opening a COM port through the port map.
#include "platform/win32/comm_port.h"
#include "platform/win32/errors.h"
#include "platform/win32/port_map.h"
#include "platform/win32/terminal_device.h"

// Only the name matters. A COM port is always opened for reading and writing,
// shared with no one and with overlapped I/O, whatever the other arguments
// ask for; that is how the link opens it.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD,
                   DWORD, HANDLE) {
  std::string device_path = win32::DevicePathForPort(lpFileName);
  if (device_path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::unique_ptr<win32::PortDevice> device;
  DWORD error = win32::OpenTerminalDevice(device_path, &device);
  std::shared_ptr<win32::ComPort> port;
  if (error == ERROR_SUCCESS) error = win32::ComPort::Start(std::move(device), &port);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return win32::AddHandle(std::move(port));
}
