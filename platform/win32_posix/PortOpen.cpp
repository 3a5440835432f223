// CreateFileA: opening a COM port through the port map, or a device given
// by its path or its network name.
#include "ports/PortOpen.h"
#include "platform/win32_posix/CommPort.h"
#include "platform/win32_posix/Errors.h"
#include "ports/OpenFailure.h"

// Only the name matters. A COM port is always opened for reading and writing,
// shared with no one and with overlapped I/O, whatever the other arguments
// ask for; that is how the link opens it.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  std::unique_ptr<ports::PortDevice> device;
  std::string device_name;
  DWORD error = ports::OpenPortDevice(lpFileName, &device, &device_name);
  std::shared_ptr<win32::ComPort> port;
  if (error == ERROR_SUCCESS) {
    error = win32::ComPort::Start(std::move(device), &port);
    if (error != ERROR_SUCCESS) {
      ports::RecordOpenFailure(device_name, "no resources left to serve it");
    }
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  ports::ClearOpenFailure();
  return win32::AddHandle(std::move(port));
}
