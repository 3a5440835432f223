// A made-up machine for port discovery: a /sys and a /dev in a temporary
// folder, with serial ports and USB adapters put in and taken out.
#pragma once

#include <string>

class PortTree {
 public:
  PortTree();
  ~PortTree();
  PortTree(const PortTree&) = delete;
  PortTree& operator=(const PortTree&) = delete;

  std::string Sys() const { return root_ + "/sys"; }
  std::string Dev() const { return root_ + "/dev"; }

  // /dev/ttySn with the UART type the kernel reports for it (0: none).
  void AddSerialPort(int n, int uart_type);
  // An adapter plugged in as kernel_name ("ttyUSB0"), with its by-id link
  // (none when by_id is empty) and the product name of its USB device.
  void PlugAdapter(const std::string& kernel_name, const std::string& by_id,
                   const std::string& product);
  // The adapter's nodes and by-id link go, as when it is pulled out.
  void UnplugAdapter(const std::string& kernel_name, const std::string& by_id);
  std::string ById(const std::string& by_id) const;

 private:
  std::string root_;
};
