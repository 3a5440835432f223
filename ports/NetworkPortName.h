// Names of serial ports that a server offers over the network:
// "tcp:HOST:PORT" (raw TCP, the server keeps the line settings) and
// "rfc2217:HOST:PORT" (Telnet with Com Port Control, the program sets them).
#pragma once

#include <string>

namespace ports {

struct NetworkPortName {
  enum class Protocol { kRawTcp, kRfc2217 };
  Protocol protocol = Protocol::kRawTcp;
  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::string port;  // decimal, 1 to 65535
};

enum class NetworkNameCheck { kNotNetwork, kMalformed, kNetwork };

// Whether name is a network port at all (its prefix, in any case), and if so
// whether the rest is a usable HOST:PORT. An IPv6 host stands in brackets:
// "tcp:[::1]:4001".
NetworkNameCheck ParseNetworkPortName(const std::string& name, NetworkPortName* parsed);

// How captions and messages name a network port: "host:port", an IPv6 host
// in brackets.
std::string NetworkPortLabel(const NetworkPortName& name);

}  // namespace ports
