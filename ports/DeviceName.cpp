/*
 * Recognises device paths and derives a comparison key and a display name from them, asking the
 * file system on each call, so answers can change as devices come and go.
 */
#include "ports/DeviceName.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ports {

const char kLocalDeviceNameRule[] = "a device path (starting with /)";

bool IsLocalDeviceName(const std::string& name) { return !name.empty() && name[0] == '/'; }

std::string LocalDevicePath(const std::string& name) { return name; }

std::string SameDeviceKey(const std::string& name) {
  struct stat status;
  // stat follows links, so a link and the node it leads to yield the same number.
  if (stat(name.c_str(), &status) == 0 && S_ISCHR(status.st_mode))
    return "character device " + std::to_string(major(status.st_rdev)) + ":" +
           std::to_string(minor(status.st_rdev));
  std::error_code error;
  const std::filesystem::path path = std::filesystem::weakly_canonical(name, error);
  return error ? std::filesystem::path(name).lexically_normal().string() : path.string();
}

std::string ShortLocalDeviceName(const std::string& device) {
  const std::string dev = "/dev/";
  if (device.compare(0, dev.size(), dev) != 0) return device;
  char resolved[PATH_MAX];
  // A link under /dev that resolves to /dev/ttyUSB0 gives "ttyUSB0"; one that dangles or leads out
  // of /dev only loses its prefix below.
  if (realpath(device.c_str(), resolved) != nullptr &&
      std::strncmp(resolved, dev.c_str(), dev.size()) == 0) {
    return resolved + dev.size();
  }
  return device.substr(dev.size());
}

}  // namespace ports
