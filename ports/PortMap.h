// The port map: which device each of COM1 to COM4 stands for.
#pragma once

#include <string>
#include <vector>

#include "ports/PortDiscovery.h"

namespace ports {

// Finds the machine's ports again (see DiscoverPorts), the adapters keeping
// the numbers they had, and reads ports.conf again. The map is made at the
// first lookup otherwise.
void RemakePortMap();

// Where discovery looks: /sys and /dev unless told otherwise. Forgets the
// numbers given out so far and what ports.conf said.
void SetDiscoveryRoots(const std::string& sys_root, const std::string& dev_root);

// What stands behind COM1 to COM4 (number 1 to 4): the device that
// BRENNICK_COMn names when it is set, else the one its line in ports.conf
// names, else what discovery found. An empty device for a number outside 1
// to 4 and for a port with nothing behind it.
PortEntry DeviceOfPort(int number);

// Which of those three gives a COM port its device.
enum class PortSource { kEnvironment, kPortsConf, kDiscovery };
PortSource SourceOfPort(int number);

// The variable that names a COM port's device: "BRENNICK_COM2".
std::string PortVariable(int number);
// What discovery alone gives the COM port, whatever wins over it.
PortEntry DiscoveredPort(int number);
// The name ports.conf gives the COM port, or empty.
std::string PortsConfName(int number);
// The lines of ports.conf that were skipped when it was read last, each as
// one line that names the file, the line and why.
std::vector<std::string> PortsConfProblems();
// The serial ports the machine has now (see ListSerialDevices).
std::vector<PortEntry> SerialDevicesNow();

// The device to open for a name: "COM1" to "COM4" through the map; a device
// name (one of the machine's ports by its own name, see device_name.h, or a
// network port's name) as it stands. Empty for any other name and for a
// port with nothing behind it.
std::string DevicePathForPort(const char* name);

// The port number 1 to 4 of a name such as "COM3", or 0.
int PortNumber(const char* name);

// A short name for a device name, as the window shows it: "host:port" for a
// network port, the machine's own name for one of its ports ("ttyUSB0" for
// a by-id link to it, "COM12" on Windows), anything else as it stands.
std::string ShortDeviceName(const std::string& device);

// A port entry for a device name as given (by a variable or ports.conf).
PortEntry EntryForDevice(const std::string& device);

// What the port menu says about a port: "ttyUSB0  FT232R USB UART",
// "ttyS0", or "(none)".
std::string PortDeviceLabel(const PortEntry& port);

}  // namespace ports
