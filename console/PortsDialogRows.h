// What a row of the Ports dialog offers and stands for: its list of choices,
// the name in ports.conf that a choice with its host and port makes, and
// back. Pure, apart from the device names it is given.
#pragma once

#include <string>
#include <vector>

#include "ports/PortDiscovery.h"

enum class RowKind { Automatic, Device, RawTcp, Rfc2217 };

// One entry of a row's list.
struct RowItem {
  RowKind kind = RowKind::Automatic;
  std::string caption;
  std::string device;  // for a Device: the path that ports.conf keeps
};

// A row's choice: the list entry, and the host and port for a network one.
struct RowChoice {
  int item = 0;
  std::string host;
  std::string port;
};

// "ttyUSB0  FT232R USB UART  usb-FTDI_FT232R_USB_UART_A10KQ3JF-if00-port0":
// the kernel's name first, then the product, then the by-id name, so that a
// caption cut short keeps what tells adapters apart at a glance.
std::string DeviceCaption(const ports::PortEntry& device);

// "Found automatically", each device the machine has now, `current` when it
// is a device path that is not among them (an adapter unplugged meanwhile),
// then the two kinds of network port.
std::vector<RowItem> RowItems(const std::vector<ports::PortEntry>& devices,
                              const std::string& current);

// The entry, host and port that show `name` (empty: found automatically).
RowChoice ChoiceForName(const std::vector<RowItem>& items, const std::string& name);

// The name that a row stands for: empty for "Found automatically", the
// device's path, or "tcp:HOST:PORT" / "rfc2217:HOST:PORT" from what was
// typed (blanks around it dropped, an IPv6 address put in brackets).
std::string NameForChoice(const RowItem& item, const std::string& host, const std::string& port);

// Whether two names lead to the same port: the same text, the same device
// under /dev by another name, or the same host and port over the network.
bool SamePort(const std::string& a, const std::string& b);
