// What Windows says about the machine's serial ports: the COM names listed
// under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, and the friendly names that the
// device manager shows for them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ports {

// The COM names the registry lists, by number, each once.
std::vector<std::string> RegisteredComNames();

// The friendly name of each port that has one, by its COM name: "USB Serial
// Port (COM12)" for "COM12".
std::map<std::string, std::string> FriendlyNamesOfPorts();

}  // namespace ports
