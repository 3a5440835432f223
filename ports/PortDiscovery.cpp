/*
 * Finds serial ports by reading the class/tty folder under sys_root and checking for the matching
 * nodes under dev_root. FindAdapters collects the USB and ACM adapters in a repeatable order, and
 * both public listings put them after the ttyS ports. DiscoverPorts fills its table in three
 * passes that must stay in this order: ttyS ports at their fixed places, adapters that had a
 * number before, then new adapters in the places still free.
 */
#include "ports/PortDiscovery.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace ports {
namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsAdapterName(const std::string& kernel_name) {
  return StartsWith(kernel_name, "ttyUSB") || StartsWith(kernel_name, "ttyACM");
}

// A file that is missing or cannot be read gives an empty line, which the callers take as "not
// there".
std::string FirstLineOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

bool Exists(const fs::path& path) {
  // The overload with an error code returns false on failure instead of throwing; a link whose
  // target is gone counts as absent too.
  std::error_code error;
  return fs::exists(path, error);
}

// The kernel gives every ttyS node a UART type; 0 means no UART stands
// behind the node.
bool HasUart(const std::string& sys_root, const std::string& kernel_name) {
  std::string type = FirstLineOf(fs::path(sys_root) / "class/tty" / kernel_name / "type");
  return !type.empty() && type != "0";
}

PortEntry Adapter(const std::string& sys_root, const std::string& device,
                  const std::string& kernel_name) {
  return PortEntry{device, kernel_name, AdapterProduct(sys_root, kernel_name), true};
}

// The adapters, in the order their numbers are given out.
std::vector<PortEntry> FindAdapters(const std::string& sys_root, const std::string& dev_root) {
  std::vector<PortEntry> adapters;
  std::error_code error;
  const fs::path by_id = fs::path(dev_root) / "serial/by-id";
  std::vector<std::string> by_id_names;
  // If the folder cannot be opened, the error code is set and the loop runs zero times, so every
  // adapter is then found through class/tty below.
  for (const fs::directory_entry& entry : fs::directory_iterator(by_id, error)) {
    by_id_names.push_back(entry.path().filename().string());
  }
  // A directory is read in no set order; sorting keeps the numbering the same from one run to the
  // next.
  std::sort(by_id_names.begin(), by_id_names.end());
  std::vector<std::string> listed;
  for (const std::string& name : by_id_names) {
    // The link's target is read only for the kernel name, such as "ttyUSB0"; the entry's device
    // stays the by-id path, which DiscoverPorts later matches on. An entry that is no link sets
    // the error and is skipped.
    std::string kernel_name = fs::read_symlink(by_id / name, error).filename().string();
    if (error || !IsAdapterName(kernel_name)) continue;
    adapters.push_back(Adapter(sys_root, (by_id / name).string(), kernel_name));
    listed.push_back(kernel_name);
  }

  std::vector<std::string> unlisted;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(sys_root) / "class/tty", error)) {
    std::string kernel_name = entry.path().filename().string();
    if (!IsAdapterName(kernel_name)) continue;
    if (std::find(listed.begin(), listed.end(), kernel_name) != listed.end()) continue;
    if (Exists(fs::path(dev_root) / kernel_name)) unlisted.push_back(kernel_name);
  }
  // This is text order, so "ttyUSB10" comes before "ttyUSB2".
  std::sort(unlisted.begin(), unlisted.end());
  for (const std::string& kernel_name : unlisted) {
    adapters.push_back(Adapter(sys_root, (fs::path(dev_root) / kernel_name).string(), kernel_name));
  }
  return adapters;
}

bool IsAdapter(const PortEntry& port) { return IsAdapterName(port.name); }

}  // namespace

std::string AdapterProduct(const std::string& sys_root, const std::string& kernel_name) {
  if (!IsAdapterName(kernel_name)) return std::string();
  // The tty's device is the adapter's port (ttyUSB) or its interface
  // (ttyACM); the USB device that names the product is one or two above.
  const fs::path device = fs::path(sys_root) / "class/tty" / kernel_name / "device";
  // The ".." is left in the path for the system to resolve after it has followed the "device"
  // link, so it climbs the device tree and not class/tty.
  for (const char* up : {"product", "../product", "../../product"}) {
    std::string product = FirstLineOf(device / up);
    if (!product.empty()) return product;
  }
  return std::string();
}

std::vector<PortEntry> ListSerialDevices(const std::string& sys_root, const std::string& dev_root) {
  std::vector<int> uarts;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(sys_root) / "class/tty", error)) {
    std::string kernel_name = entry.path().filename().string();
    // The min keeps substr from throwing on names shorter than four characters, such as "tty";
    // those give empty digits and are skipped.
    const std::string digits = kernel_name.substr(std::min<size_t>(4, kernel_name.size()));
    if (!StartsWith(kernel_name, "ttyS") || digits.empty() || digits.size() > 4 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    if (HasUart(sys_root, kernel_name) && Exists(fs::path(dev_root) / kernel_name)) {
      uarts.push_back(std::stoi(digits));
    }
  }
  // Sorted as numbers, so ttyS2 comes before ttyS10.
  std::sort(uarts.begin(), uarts.end());
  std::vector<PortEntry> devices;
  for (int n : uarts) {
    std::string kernel_name = "ttyS" + std::to_string(n);
    devices.push_back(
        PortEntry{(fs::path(dev_root) / kernel_name).string(), kernel_name, std::string(), true});
  }
  for (PortEntry& adapter : FindAdapters(sys_root, dev_root)) devices.push_back(adapter);
  return devices;
}

PortTable DiscoverPorts(const std::string& sys_root, const std::string& dev_root,
                        const PortTable& previous) {
  PortTable table;
  // The place follows from the node's own number: ttyS1 is COM2 even when ttyS0 has no UART.
  for (int i = 0; i < kPortCount; ++i) {
    std::string kernel_name = "ttyS" + std::to_string(i);
    fs::path node = fs::path(dev_root) / kernel_name;
    if (HasUart(sys_root, kernel_name) && Exists(node)) {
      table[i] = PortEntry{node.string(), kernel_name, std::string(), true};
    }
  }

  std::vector<PortEntry> adapters = FindAdapters(sys_root, dev_root);
  // An adapter keeps the number it had, present or not.
  for (int i = 0; i < kPortCount; ++i) {
    const PortEntry& before = previous[i];
    // A ttyS port found above wins the place. An adapter that had it stays in the list and gets a
    // free place below, if one is left. Old ttyS entries are not carried over, as the first pass
    // has looked at them afresh.
    if (!table[i].device.empty() || before.device.empty() || !IsAdapter(before)) continue;
    auto same = std::find_if(adapters.begin(), adapters.end(),
                             [&](const PortEntry& a) { return a.device == before.device; });
    if (same == adapters.end()) {
      table[i] = before;
      table[i].present = false;
    } else {
      // The fresh entry is taken, not the old one, because the same by-id path may now lead to
      // another kernel name. Erasing it keeps the last pass from giving the adapter a second
      // number.
      table[i] = *same;
      adapters.erase(same);
    }
  }
  auto next = adapters.begin();
  // An unplugged adapter's place still holds its device and is passed over. Adapters beyond the
  // free places get no number.
  for (int i = 0; i < kPortCount && next != adapters.end(); ++i) {
    if (table[i].device.empty()) table[i] = *next++;
  }
  return table;
}

}  // namespace ports
