/*
 * Turns a port's name into the list entry, host and port that show it, and turns those back into a
 * name. RowItems lays out the list, ChoiceForName looks a name up in that list, and NameForChoice
 * rebuilds the name from the chosen entry and the typed text. Nothing is kept between calls, so
 * the caller must hold the list that a choice's index points into.
 */
#include "console/PortsDialogRows.h"

#include "ports/NetworkPortName.h"
#include "ports/PortMap.h"

namespace {

const char* const RawTcpCaption = "Network port tcp:HOST:PORT";
const char* const Rfc2217Caption = "Network port rfc2217:HOST:PORT";

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t";
  size_t first = text.find_first_not_of(blanks);
  // Text of blanks alone has nothing to keep, and substr at npos would throw.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool IsDeviceItem(const RowItem& item, const std::string& name) {
  return item.kind == RowKind::Device && item.device == name;
}

}  // namespace

std::string DeviceCaption(const ports::PortEntry& device) {
  std::string caption = device.name;
  if (!device.product.empty()) caption += "  " + device.product;
  const std::string byId = "/serial/by-id/";
  size_t at = device.device.find(byId);
  if (at != std::string::npos) caption += "  " + device.device.substr(at + byId.size());
  return caption;
}

std::vector<RowItem> RowItems(const std::vector<ports::PortEntry>& devices,
                              const std::string& current) {
  std::vector<RowItem> items = {{RowKind::Automatic, "Found automatically", ""}};
  bool currentListed = false;
  for (const ports::PortEntry& device : devices) {
    items.push_back({RowKind::Device, DeviceCaption(device), device.device});
    currentListed = currentListed || device.device == current;
  }
  ports::NetworkPortName network;
  const bool currentIsPath = !current.empty() && ports::ParseNetworkPortName(current, &network) ==
                                                     ports::NetworkNameCheck::kNotNetwork;
  // Only a name judged kNotNetwork joins the list as a device; an empty one is already stood for
  // by the first entry.
  if (currentIsPath && !currentListed) items.push_back({RowKind::Device, current, current});
  items.push_back({RowKind::RawTcp, RawTcpCaption, ""});
  items.push_back({RowKind::Rfc2217, Rfc2217Caption, ""});
  return items;
}

// The first entry that fits wins. With two devices listed, "tcp:desk:4001" gives item 3, host
// "desk" and port "4001". A name that fits no entry leaves item at 0, which is "Found
// automatically" in a list from RowItems.
RowChoice ChoiceForName(const std::vector<RowItem>& items, const std::string& name) {
  RowChoice choice;
  ports::NetworkPortName network;
  const bool isNetwork =
      ports::ParseNetworkPortName(name, &network) == ports::NetworkNameCheck::kNetwork;
  for (size_t i = 0; i < items.size(); ++i) {
    const RowItem& item = items[i];
    const bool fits = (name.empty() && item.kind == RowKind::Automatic) ||
                      IsDeviceItem(item, name) ||
                      (isNetwork && item.kind == RowKind::RawTcp &&
                       network.protocol == ports::NetworkPortName::Protocol::kRawTcp) ||
                      (isNetwork && item.kind == RowKind::Rfc2217 &&
                       network.protocol == ports::NetworkPortName::Protocol::kRfc2217);
    if (!fits) continue;
    choice.item = static_cast<int>(i);
    if (isNetwork) {
      choice.host = network.host;
      choice.port = network.port;
    }
    break;
  }
  return choice;
}

std::string NameForChoice(const RowItem& item, const std::string& host, const std::string& port) {
  switch (item.kind) {
    case RowKind::Automatic:
      return std::string();
    case RowKind::Device:
      return item.device;
    case RowKind::RawTcp:
    case RowKind::Rfc2217:
      break;
  }
  std::string typedHost = Trimmed(host);
  // A bare colon in the host would run into the one before the port: "::1" with 4001 becomes
  // "tcp:[::1]:4001". An empty host has no colon, so front() is not reached for it.
  if (typedHost.find(':') != std::string::npos && typedHost.front() != '[')
    typedHost = "[" + typedHost + "]";
  return std::string(item.kind == RowKind::RawTcp ? "tcp:" : "rfc2217:") + typedHost + ":" +
         Trimmed(port);
}

bool SamePort(const std::string& a, const std::string& b) {
  // An empty name stands for no port, so two empty names do not match.
  if (a.empty() || b.empty()) return false;
  return a == b || ports::ShortDeviceName(a) == ports::ShortDeviceName(b);
}
