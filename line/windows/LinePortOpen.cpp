// On Windows CreateFileA opens serial ports only: a network port is a
// socket of the line's own.
#include "line/LinePort.h"
#include "line/SerialLinePort.h"
#include "line/windows/NetworkLinePort.h"
#include "ports/PortFile.h"

// The form of the name picks the port class. The refusals only set `cause` and break to the shared
// end, which builds `error` from it and returns null.
std::unique_ptr<LinePort> OpenLinePort(const std::string& port, std::string* error,
                                       std::string* cause) {
  ports::NetworkPortName network;
  switch (ports::ParseNetworkPortName(ports::PortFileName(port), &network)) {
    case ports::NetworkNameCheck::kNotNetwork:
      return SerialLinePort::Open(port, error, cause);
    case ports::NetworkNameCheck::kMalformed:
      *cause = "not a network port; write tcp:HOST:PORT or rfc2217:HOST:PORT";
      break;
    case ports::NetworkNameCheck::kNetwork:
      if (network.protocol == ports::NetworkPortName::Protocol::kRawTcp) {
        // Returns at once even when the connection fails: Open has then filled `error` itself, and
        // the shared end must not write over it.
        return NetworkLinePort::Open(network, error, cause);
      }
      *cause = "serial port control (RFC 2217) is not served on Windows; use tcp:HOST:PORT";
      break;
  }
  *error = port + ": " + *cause;
  return nullptr;
}
