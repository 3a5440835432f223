// Finding the machine's serial ports: which device each of COM1 to COM4
// stands for when the environment names none.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ports {

const int kPortCount = 4;

// What stands behind one COM number.
struct PortEntry {
  // What the port opens: a device path, or empty when nothing stands behind
  // the COM number.
  std::string device;
  // The kernel's name for it ("ttyUSB0"), or the device as it was given.
  std::string name;
  // An adapter's product name as the system reports it, or empty.
  std::string product;
  // False for an adapter unplugged since it got its number: the number stays
  // its own, so that it never passes to another console meanwhile.
  bool present = true;
};

using PortTable = std::array<PortEntry, kPortCount>;

// On Linux, COMn is /dev/ttyS(n-1) when the kernel reports a UART behind it
// (a node with nothing behind it does not count). The numbers left over go
// to the USB and ACM adapters, in the order of their /dev/serial/by-id/
// names and opened by those names, so an adapter keeps its number when it
// comes back under another ttyUSB name. An adapter that had a number in
// `previous` keeps it. Adapters the by-id folder does not list come last, by
// kernel name. `sys_root` and `dev_root` stand for /sys and /dev.
//
// On Windows, COMn is the port of that name, "\\.\COMn", with the
// product of its friendly name where Windows gives one; the roots are not
// used there, nor are the previous numbers.
PortTable DiscoverPorts(const std::string& sys_root, const std::string& dev_root,
                        const PortTable& previous);

// Every serial port the machine has now, for the engineer to pick from: the
// ttyS nodes with a UART behind them, by number, then the USB and ACM
// adapters in the order DiscoverPorts gives them out, each under its by-id
// name where it has one. On Windows, the COM ports that
// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM lists, by number.
std::vector<PortEntry> ListSerialDevices(const std::string& sys_root, const std::string& dev_root);

// The product name of an adapter such as "ttyUSB0", from the USB device
// above it in the system's device tree; on Windows, of a port such as
// "COM12", from its friendly name. Empty when there is none.
std::string AdapterProduct(const std::string& sys_root, const std::string& kernel_name);

}  // namespace ports
