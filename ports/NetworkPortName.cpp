/*
 * Tells a network port's name from other names by its prefix, cuts the rest into host and port,
 * and builds the label that shows them again. ParseNetworkPortName picks the protocol, then
 * SplitHostAndPort cuts the text and has both pieces checked. The caller's *parsed is written only
 * when everything fits, so a malformed name leaves it as it was.
 */
#include "ports/NetworkPortName.h"

#include <strings.h>
#include <cctype>

namespace ports {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix, size_t length) {
  return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

bool IsPortNumber(const std::string& text) {
  // The length check keeps std::stol from throwing, on empty text or on a number too long for it;
  // "99999" gets through to the range check and fails there.
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  long number = std::stol(text);
  return number >= 1 && number <= 65535;
}

// A host name or address never holds blanks, control characters or a
// slash; refusing them early gives a clear message instead of a failed
// lookup of something odd.
bool IsPlausibleHost(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7F || c == '/' || c == '[' || c == ']') return false;
  }
  return true;
}

// HOST:PORT, or [IPV6]:PORT.
bool SplitHostAndPort(const std::string& text, std::string* host, std::string* port) {
  size_t colon;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return false;
    }
    *host = text.substr(1, close - 1);
    // For "[::1]:4001" the bracket closes at 4, so the host is "::1", the colon is at 5 and the
    // port is "4001".
    colon = close + 1;
  } else {
    colon = text.find(':');
    // A second colon outside brackets is refused: in "::1:4001" nothing tells where the address
    // ends.
    if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos) {
      return false;
    }
    *host = text.substr(0, colon);
  }
  *port = text.substr(colon + 1);
  return IsPlausibleHost(*host) && IsPortNumber(*port);
}

}  // namespace

NetworkNameCheck ParseNetworkPortName(const std::string& name, NetworkPortName* parsed) {
  static const char kTcp[] = "tcp:";
  static const char kRfc2217[] = "rfc2217:";
  NetworkPortName result;
  std::string rest;
  if (StartsWithNoCase(name, kTcp, sizeof kTcp - 1)) {
    result.protocol = NetworkPortName::Protocol::kRawTcp;
    rest = name.substr(sizeof kTcp - 1);
  } else if (StartsWithNoCase(name, kRfc2217, sizeof kRfc2217 - 1)) {
    result.protocol = NetworkPortName::Protocol::kRfc2217;
    rest = name.substr(sizeof kRfc2217 - 1);
  } else {
    return NetworkNameCheck::kNotNetwork;
  }
  if (!SplitHostAndPort(rest, &result.host, &result.port)) return NetworkNameCheck::kMalformed;
  *parsed = result;
  return NetworkNameCheck::kNetwork;
}

std::string NetworkPortLabel(const NetworkPortName& name) {
  bool is_ipv6 = name.host.find(':') != std::string::npos;
  std::string host = is_ipv6 ? "[" + name.host + "]" : name.host;
  return host + ":" + name.port;
}

}  // namespace ports
