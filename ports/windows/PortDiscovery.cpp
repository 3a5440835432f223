// On Windows COM1 to COM4 are the ports of those names, whatever stands
// behind them; the registry lists the ports there are to choose from.
#include "ports/PortDiscovery.h"

#include "ports/windows/ComNames.h"
#include "ports/windows/RegistryPorts.h"

namespace ports {
namespace {

PortEntry ComPort(const std::string& com_name, const std::map<std::string, std::string>& friendly) {
  auto found = friendly.find(com_name);
  std::string product =
      found == friendly.end() ? "" : ProductOfFriendlyName(found->second, com_name);
  return PortEntry{"\\\\.\\" + com_name, com_name, product, true};
}

}  // namespace

PortTable DiscoverPorts(const std::string&, const std::string&, const PortTable&) {
  const std::map<std::string, std::string> friendly = FriendlyNamesOfPorts();
  PortTable table;
  for (int number = 1; number <= kPortCount; ++number) {
    table[number - 1] = ComPort(ComName(number), friendly);
  }
  return table;
}

std::vector<PortEntry> ListSerialDevices(const std::string&, const std::string&) {
  const std::map<std::string, std::string> friendly = FriendlyNamesOfPorts();
  std::vector<PortEntry> ports;
  for (const std::string& com_name : RegisteredComNames()) {
    ports.push_back(ComPort(com_name, friendly));
  }
  return ports;
}

std::string AdapterProduct(const std::string&, const std::string& com_name) {
  const std::map<std::string, std::string> friendly = FriendlyNamesOfPorts();
  auto found = friendly.find(com_name);
  return found == friendly.end() ? "" : ProductOfFriendlyName(found->second, com_name);
}

}  // namespace ports
