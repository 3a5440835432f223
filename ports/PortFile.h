// What CreateFileA is given for a port name, and why it refused one: on
// Windows the program follows the port map itself; on POSIX the stand-in's
// CreateFileA follows it, and says why an open failed.
#pragma once

#include <string>

namespace ports {

// The name that CreateFileA opens for `port` (a COM name, a device name or a
// network port's name). On Windows, the device of COM1 to COM4 by the port
// map ("\\.\COM12" where ports.conf says COM3=COM12), and a device name as
// DevicePathForPort gives it. On POSIX every name goes as it stands.
std::string PortFileName(const std::string& port);

// After CreateFileA refused PortFileName(port) with `error`: makes
// LastOpenFailureDetail() say why in plain words, naming the device.
void NoteOpenFailure(const std::string& port, unsigned long error);

// The device that the last successful open on this thread reached, as the
// port map named it at that moment ("/dev/ttyUSB0", "\\.\COM12",
// "tcp:studio3:4001"): the map may name another for the same COM port by the
// time it is asked. On Windows the open that PortFileName named last, unless
// NoteOpenFailure has told of its failure since.
std::string LastOpenedDevice();

}  // namespace ports
