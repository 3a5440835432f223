#include "ports/DeviceName.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace ports {

const char kLocalDeviceNameRule[] = "a device path (starting with /)";

bool IsLocalDeviceName(const std::string& name) { return !name.empty() && name[0] == '/'; }

std::string LocalDevicePath(const std::string& name) { return name; }

std::string ShortLocalDeviceName(const std::string& device) {
  const std::string dev = "/dev/";
  if (device.compare(0, dev.size(), dev) != 0) return device;
  char resolved[PATH_MAX];
  if (realpath(device.c_str(), resolved) != nullptr &&
      std::strncmp(resolved, dev.c_str(), dev.size()) == 0) {
    return resolved + dev.size();
  }
  return device.substr(dev.size());
}

}  // namespace ports
