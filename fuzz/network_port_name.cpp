// Network port names, as an environment variable or ports.conf may give
// them. A name is a network port exactly when it begins with "tcp:" or
// "rfc2217:" in any case; one that is usable has a printable host without
// blanks and a port from 1 to 65535; and its label, behind its prefix,
// parses back to the same host and port.
#include <fuzzer/FuzzedDataProvider.h>

#include <strings.h>

#include "fuzz/FuzzSupport.h"
#include "ports/NetworkPortName.h"

using ports::NetworkNameCheck;
using ports::NetworkPortName;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string name = provider.ConsumeRemainingBytesAsString();

  NetworkPortName parsed;
  const NetworkNameCheck check = ports::ParseNetworkPortName(name, &parsed);
  const bool prefixed =
      strncasecmp(name.c_str(), "tcp:", 4) == 0 || strncasecmp(name.c_str(), "rfc2217:", 8) == 0;
  Require((check != NetworkNameCheck::kNotNetwork) == prefixed,
          "a network port exactly when the name has its prefix");
  if (check != NetworkNameCheck::kNetwork) return 0;

  Require(!parsed.host.empty() && IsPrintableAscii(parsed.host) &&
              parsed.host.find_first_of(" /[]") == std::string::npos,
          "a usable host is printable, without blanks, slashes or brackets");
  Require(!parsed.port.empty() && parsed.port.size() <= 5 &&
              parsed.port.find_first_not_of("0123456789") == std::string::npos &&
              std::stol(parsed.port) >= 1 && std::stol(parsed.port) <= 65535,
          "a usable port is a number from 1 to 65535");

  const std::string label = ports::NetworkPortLabel(parsed);
  Require(IsPrintableAscii(label), "the label is printable");
  const bool raw = parsed.protocol == NetworkPortName::Protocol::kRawTcp;
  NetworkPortName again;
  Require(ports::ParseNetworkPortName((raw ? "tcp:" : "rfc2217:") + label, &again) ==
                  NetworkNameCheck::kNetwork &&
              again.protocol == parsed.protocol && again.host == parsed.host &&
              again.port == parsed.port,
          "the label parses back to the same port");
  return 0;
}
