// A port on a terminal device: a serial port, a USB adapter, a
// pseudo-terminal (or, in tests, a plain file).
#pragma once

#include <memory>
#include <string>

#include "ports/PortDevice.h"

namespace ports {

// Opens the device for exclusive use and puts a terminal into raw mode.
// Returns ERROR_SUCCESS and the device, or the code of the failure.
DWORD OpenTerminalDevice(const std::string& device_path, std::unique_ptr<PortDevice>* device);

}  // namespace ports
