// How the machine's own serial ports are named where the program runs: by
// their device path on Linux ("/dev/ttyUSB0"), by their COM name on Windows
// ("COM12", opened as "\\.\COM12"). Network ports are named alike on both
// (network_port_name.h).
#pragma once

#include <string>

namespace ports {

// Whether `name` names one of the machine's serial ports as it stands: an
// absolute path on Linux; "COMn" or a device name "\\.\NAME" on Windows.
bool IsLocalDeviceName(const std::string& name);

// What such a name is, for the message about one that is not: "a device
// path (starting with /)".
extern const char kLocalDeviceNameRule[];

// The device that a local port name opens: "\\.\COM12" for "COM12" on
// Windows; any other name as it stands.
std::string LocalDevicePath(const std::string& name);

// What a local port name opens, as a text that every spelling of the same
// device shares: on Linux the character device's number when the name leads
// to one ("/dev//ttyUSB0", a by-id link), else the path with its links
// followed and its "//", "." and ".." taken out; on Windows the device path.
std::string SameDeviceKey(const std::string& name);

// The short name of a local device, as the window shows it: on Linux the
// kernel's name for a device under /dev ("ttyUSB0", also for a by-id link
// to it), on Windows the COM name ("COM12" for "\\.\COM12"); anything else
// as it stands.
std::string ShortLocalDeviceName(const std::string& device);

}  // namespace ports
