// On Windows the program follows the port map itself, and says in plain
// words why CreateFileA refused a port.
#include "ports/PortFile.h"

#include <windows.h>

#include "ports/OpenFailure.h"
#include "ports/PortMap.h"

namespace ports {
namespace {

// The device named for this thread's last open.
thread_local std::string last_named;

std::string CauseOf(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "no such port";
    // Windows lets one program at a time have a COM port.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return kHeldByAnotherProgram;
    default:
      return "cannot be opened (error " + std::to_string(error) + ")";
  }
}

}  // namespace

std::string PortFileName(const std::string& port) {
  const std::string device = DevicePathForPort(port.c_str());
  last_named = device.empty() ? port : device;
  return last_named;
}

void NoteOpenFailure(const std::string& port, unsigned long error) {
  RecordOpenFailure(ShortDeviceName(PortFileName(port)), CauseOf(error));
  last_named.clear();
}

std::string LastOpenedDevice() { return last_named; }

}  // namespace ports
