#include "ports/PortMap.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ports/DeviceName.h"
#include "ports/NetworkPortName.h"
#include "ports/PortsConfFile.h"

namespace ports {
namespace {

// The map is made and read on the main thread; the lock only keeps a test
// thread that opens ports from meeting a remake half done.
std::mutex map_mutex;
std::string sys_root = "/sys";
std::string dev_root = "/dev";
bool map_made = false;
PortTable port_table;
std::string conf_path;
PortsConf conf;

void RemakeLocked() {
  port_table = DiscoverPorts(sys_root, dev_root, port_table);
  conf_path = PortsConfPath();
  conf = ReadPortsConf(conf_path);
  map_made = true;
}

void MakeLocked() {
  if (!map_made) RemakeLocked();
}

const char* Override(int number) {
  const char* mapped = std::getenv(PortVariable(number).c_str());
  return (mapped != nullptr && mapped[0] != '\0') ? mapped : nullptr;
}

bool IsPortNumber(int number) { return number >= 1 && number <= kPortCount; }

// A device given as it stands: one of the machine's ports by its own name,
// or a network port's name (even one malformed, so that its open says what
// is wrong with it).
bool IsDeviceName(const char* name) {
  NetworkPortName network;
  return name != nullptr && (IsLocalDeviceName(name) ||
                             ParseNetworkPortName(name, &network) != NetworkNameCheck::kNotNetwork);
}

}  // namespace

void RemakePortMap() {
  std::lock_guard<std::mutex> lock(map_mutex);
  RemakeLocked();
}

void SetDiscoveryRoots(const std::string& sys, const std::string& dev) {
  std::lock_guard<std::mutex> lock(map_mutex);
  sys_root = sys;
  dev_root = dev;
  port_table = PortTable();
  conf = PortsConf();
  map_made = false;
}

int PortNumber(const char* name) {
  // Device names are case-insensitive on Windows, so "com3" is the same port.
  if (name == nullptr || std::strlen(name) != 4) return 0;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  }
  int number = name[3] - '0';
  return (number >= 1 && number <= kPortCount) ? number : 0;
}

PortEntry EntryForDevice(const std::string& given) {
  std::string device = LocalDevicePath(given);
  std::string name = ShortDeviceName(device);
  std::string sys;
  {
    std::lock_guard<std::mutex> lock(map_mutex);
    sys = sys_root;
  }
  return PortEntry{device, name, AdapterProduct(sys, name), true};
}

PortEntry DeviceOfPort(int number) {
  if (!IsPortNumber(number)) return PortEntry();
  if (const char* mapped = Override(number)) return EntryForDevice(mapped);
  std::string configured = PortsConfName(number);
  if (!configured.empty()) return EntryForDevice(configured);
  return DiscoveredPort(number);
}

PortSource SourceOfPort(int number) {
  if (Override(number) != nullptr) return PortSource::kEnvironment;
  if (!PortsConfName(number).empty()) return PortSource::kPortsConf;
  return PortSource::kDiscovery;
}

std::string PortVariable(int number) { return "BRENNICK_COM" + std::to_string(number); }

PortEntry DiscoveredPort(int number) {
  if (!IsPortNumber(number)) return PortEntry();
  std::lock_guard<std::mutex> lock(map_mutex);
  MakeLocked();
  return port_table[number - 1];
}

std::string PortsConfName(int number) {
  if (!IsPortNumber(number)) return std::string();
  std::lock_guard<std::mutex> lock(map_mutex);
  MakeLocked();
  return conf.names[number - 1];
}

std::vector<std::string> PortsConfProblems() {
  std::lock_guard<std::mutex> lock(map_mutex);
  MakeLocked();
  std::vector<std::string> lines;
  for (const PortsConfProblem& problem : conf.problems) {
    lines.push_back(DescribePortsConfProblem(conf_path, problem));
  }
  return lines;
}

std::vector<PortEntry> SerialDevicesNow() {
  std::string sys, dev;
  {
    std::lock_guard<std::mutex> lock(map_mutex);
    sys = sys_root;
    dev = dev_root;
  }
  return ListSerialDevices(sys, dev);
}

// COM1 to COM4 go through the map first: on Windows they are device names
// too, and ports.conf may give them another port.
std::string DevicePathForPort(const char* name) {
  const int number = PortNumber(name);
  if (number != 0) return DeviceOfPort(number).device;
  return IsDeviceName(name) ? LocalDevicePath(name) : std::string();
}

std::string ShortDeviceName(const std::string& device) {
  NetworkPortName network;
  if (ParseNetworkPortName(device, &network) == NetworkNameCheck::kNetwork) {
    return NetworkPortLabel(network);
  }
  return ShortLocalDeviceName(device);
}

std::string PortDeviceLabel(const PortEntry& port) {
  if (port.device.empty()) return "(none)";
  std::string label = port.name;
  if (!port.product.empty()) label += "  " + port.product;
  if (!port.present) label += "  (unplugged)";
  return label;
}

}  // namespace ports
