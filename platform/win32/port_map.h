// The port map: which device each of COM1 to COM4 stands for.
#pragma once

#include <string>

namespace win32 {

// The device path behind a port name: /dev/ttyS0 to /dev/ttyS3 for "COM1" to
// "COM4", unless BRENNICK_COM1 ... BRENNICK_COM4 names another device for that
// port. An empty string for any name that is not one of the four ports.
std::string DevicePathForPort(const char* port_name);

}  // namespace win32
