// What a port name opens: the device behind "COM1".."COM4" by the port map,
// or the device a path or a network port's name gives.
#pragma once

#include <memory>
#include <string>

#include "ports/PortDevice.h"
#include "ports/PortFile.h"

namespace ports {

// Opens the device behind name. On success *device holds it and
// *device_name says which device it is; on failure the Windows code is
// returned and LastOpenFailureDetail() says why in a plain line.
DWORD OpenPortDevice(const char* name, std::unique_ptr<PortDevice>* device,
                     std::string* device_name);

}  // namespace ports
