// Windows names its serial ports COM1, COM2, ... COM256 and opens them in the
// device namespace, "\\.\COM12": the plain name opens only COM1 to COM9.
#include "ports/DeviceName.h"

#include "ports/windows/ComNames.h"

namespace ports {
namespace {

const std::string kDeviceNamespace = "\\\\.\\";

bool InDeviceNamespace(const std::string& name) {
  return name.size() > kDeviceNamespace.size() &&
         name.compare(0, kDeviceNamespace.size(), kDeviceNamespace) == 0;
}

}  // namespace

const char kLocalDeviceNameRule[] = "a Windows port (COMn, or \\\\.\\NAME)";

bool IsLocalDeviceName(const std::string& name) {
  return ComNumber(name) != 0 || InDeviceNamespace(name);
}

std::string LocalDevicePath(const std::string& name) {
  const int number = ComNumber(name);
  return number != 0 ? kDeviceNamespace + ComName(number) : name;
}

std::string SameDeviceKey(const std::string& name) { return LocalDevicePath(name); }

std::string ShortLocalDeviceName(const std::string& device) {
  return InDeviceNamespace(device) ? device.substr(kDeviceNamespace.size()) : device;
}

}  // namespace ports
