#include "ports/PortOpen.h"

#include "ports/NetworkDevice.h"
#include "ports/NetworkPortName.h"
#include "ports/OpenFailure.h"
#include "ports/PortMap.h"
#include "ports/TerminalDevice.h"

namespace ports {

namespace {

thread_local std::string last_opened;

// The detail for a name that leads to no device at all.
void RecordNothingBehind(const char* name) {
  std::string shown = name == nullptr ? "" : name;
  int number = PortNumber(name);
  if (number == 0) {
    RecordOpenFailure(shown, "no such port; the ports are COM1 to COM4");
    return;
  }
  RecordOpenFailure(shown, "no serial port found for it (no UART at /dev/ttyS" +
                               std::to_string(number - 1) + ", no USB or ACM adapter left for it)");
}

// A serial port that a server offers: the failure names the host and port.
DWORD OpenServedPort(const NetworkPortName& name, std::unique_ptr<PortDevice>* device) {
  std::string cause;
  DWORD error = OpenNetworkDevice(name, device, &cause);
  if (error != ERROR_SUCCESS) RecordOpenFailure(NetworkPortLabel(name), cause);
  return error;
}

// The device behind a device name: a network port for "tcp:" and "rfc2217:"
// names, a terminal device for a path.
DWORD OpenDevice(const std::string& device_name, std::unique_ptr<PortDevice>* device) {
  NetworkPortName network;
  switch (ParseNetworkPortName(device_name, &network)) {
    case NetworkNameCheck::kNetwork:
      return OpenServedPort(network, device);
    case NetworkNameCheck::kMalformed:
      RecordOpenFailure(device_name,
                        "not a network port; write tcp:HOST:PORT or "
                        "rfc2217:HOST:PORT");
      return ERROR_INVALID_NAME;
    case NetworkNameCheck::kNotNetwork:
      break;
  }
  return OpenTerminalDevice(device_name, device);
}
}  // namespace

DWORD OpenPortDevice(const char* name, std::unique_ptr<PortDevice>* device,
                     std::string* device_name) {
  *device_name = DevicePathForPort(name);
  if (device_name->empty()) {
    RecordNothingBehind(name);
    return ERROR_FILE_NOT_FOUND;
  }
  DWORD error = OpenDevice(*device_name, device);
  if (error == ERROR_SUCCESS) last_opened = *device_name;
  return error;
}

std::string LastOpenedDevice() { return last_opened; }

}  // namespace ports
