/*
 * Builds a small /sys and /dev of plain files and symlinks under a fresh temporary folder, so that
 * port discovery can be pointed at Sys() and Dev(). The constructor makes the base folders, adding
 * or plugging a port writes its entries into both trees, and the destructor removes the whole
 * root.
 */
#include "tests/support/PortTree.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void WriteLine(const fs::path& file, const std::string& line) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << line << "\n";
}

}  // namespace

PortTree::PortTree() {
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
  char pattern[] = "/tmp/brennick-ports-XXXXXX";
  root_ = mkdtemp(pattern);
  fs::create_directories(Sys() + "/class/tty");
  fs::create_directories(Dev());
}

PortTree::~PortTree() {
  // With an error code a failed removal is ignored; an exception leaving a destructor would end
  // the program.
  std::error_code error;
  fs::remove_all(root_, error);
}

void PortTree::AddSerialPort(int n, int uart_type) {
  const std::string name = "ttyS" + std::to_string(n);
  WriteLine(Sys() + "/class/tty/" + name + "/type", std::to_string(uart_type));
  WriteLine(Dev() + "/" + name, "");
}

// As on a real machine: the tty's device is the adapter's port, an interface
// of the USB device, which holds the product name.
void PortTree::PlugAdapter(const std::string& kernel_name, const std::string& by_id,
                           const std::string& product) {
  const fs::path usb = fs::path(Sys()) / "devices/usb1" / ("1-" + kernel_name);
  const fs::path port = usb / "1-1:1.0" / kernel_name;
  fs::create_directories(port);
  WriteLine(usb / "product", product);
  const fs::path tty = fs::path(Sys()) / "class/tty" / kernel_name;
  fs::create_directories(tty);
  // For ttyUSB0 the link reads ../../../devices/usb1/1-ttyUSB0/1-1:1.0/ttyUSB0. Creating it throws
  // if it exists, so a name must be unplugged before it is plugged again.
  fs::create_symlink(fs::relative(port, tty), tty / "device");
  WriteLine(Dev() + "/" + kernel_name, "");
  if (by_id.empty()) return;
  fs::create_directories(Dev() + "/serial/by-id");
  fs::create_symlink("../../" + kernel_name, ById(by_id));
}

void PortTree::UnplugAdapter(const std::string& kernel_name, const std::string& by_id) {
  fs::remove_all(fs::path(Sys()) / "devices/usb1" / ("1-" + kernel_name));
  fs::remove_all(fs::path(Sys()) / "class/tty" / kernel_name);
  fs::remove(Dev() + "/" + kernel_name);
  if (!by_id.empty()) fs::remove(ById(by_id));
}

std::string PortTree::ById(const std::string& by_id) const {
  return Dev() + "/serial/by-id/" + by_id;
}
