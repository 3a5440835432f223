// The stand-in's CreateFileA opens every port, network ports included, as a
// serial port.
#include "line/SerialLinePort.h"

std::unique_ptr<LinePort> OpenLinePort(const std::string& port, std::string* error,
                                       std::string* cause) {
  return SerialLinePort::Open(port, error, cause);
}
