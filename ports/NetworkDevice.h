// A port on a serial port that a server offers over the network: raw TCP,
// or Telnet with Com Port Control.
#pragma once

#include <memory>
#include <string>

#include "ports/NetworkPortName.h"
#include "ports/PortDevice.h"

namespace ports {

// Connects to the server; for Com Port Control also waits for the server to
// take the option. All of it is bounded by kNetworkOpenLimitMs. Returns
// ERROR_SUCCESS and the device, or the code of the failure and its cause in
// a few plain words ("connection refused").
DWORD OpenNetworkDevice(const NetworkPortName& name, std::unique_ptr<PortDevice>* device,
                        std::string* cause);

// Opening gives up after this; so does a change of the far port's line
// settings that the server does not confirm.
const int kNetworkOpenLimitMs = 2000;

}  // namespace ports
