// CreateFileA: opening a COM port through the port map, or a device given
// by its path or its network name.
#include "platform/win32/comm_port.h"
#include "platform/win32/errors.h"
#include "platform/win32/network_device.h"
#include "platform/win32/network_port_name.h"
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

// A serial port that a server offers: the failure names the host and port.
DWORD OpenServedPort(const win32::NetworkPortName& name,
                     std::unique_ptr<win32::PortDevice>* device) {
  std::string cause;
  DWORD error = win32::OpenNetworkDevice(name, device, &cause);
  if (error != ERROR_SUCCESS) win32::RecordOpenFailure(win32::NetworkPortLabel(name), cause);
  return error;
}

// The device behind a device spec: a network port for "tcp:" and "rfc2217:"
// names, a terminal device for a path.
DWORD OpenDevice(const std::string& spec, std::unique_ptr<win32::PortDevice>* device) {
  win32::NetworkPortName network;
  switch (win32::ParseNetworkPortName(spec, &network)) {
    case win32::NetworkNameCheck::kNetwork:
      return OpenServedPort(network, device);
    case win32::NetworkNameCheck::kMalformed:
      win32::RecordOpenFailure(spec, "not a network port; write tcp:HOST:PORT or "
                                     "rfc2217:HOST:PORT");
      return ERROR_INVALID_NAME;
    case win32::NetworkNameCheck::kNotNetwork:
      break;
  }
  return win32::OpenTerminalDevice(spec, device);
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
  DWORD error = OpenDevice(device_path, &device);
  std::shared_ptr<win32::ComPort> port;
  if (error == ERROR_SUCCESS) {
    error = win32::ComPort::Start(std::move(device), &port);
    if (error != ERROR_SUCCESS) {
      win32::RecordOpenFailure(device_path, "no resources left to serve it");
    }
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  win32::ClearOpenFailure();
  return win32::AddHandle(std::move(port));
}
