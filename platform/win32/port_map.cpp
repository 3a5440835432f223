#include "platform/win32/port_map.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace win32 {
namespace {

const int kPortCount = 4;

// The port number 1 to 4 of a name such as "COM3", or 0. Device names are
// case-insensitive on Windows, so "com3" is the same port.
int PortNumber(const char* name) {
  if (name == nullptr || std::strlen(name) != 4) return 0;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  }
  int number = name[3] - '0';
  return (number >= 1 && number <= kPortCount) ? number : 0;
}

}  // namespace

std::string DevicePathForPort(const char* port_name) {
  int number = PortNumber(port_name);
  if (number == 0) return std::string();
  std::string variable = "BRENNICK_COM" + std::to_string(number);
  const char* mapped = std::getenv(variable.c_str());
  if (mapped != nullptr && mapped[0] != '\0') return mapped;
  return "/dev/ttyS" + std::to_string(number - 1);
}

}  // namespace win32
