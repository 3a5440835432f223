/*
 * Sets the environment variables BRENNICK_COM1 to BRENNICK_COM4. Each call replaces all four, so a
 * port left out loses the device that an earlier call gave it.
 */
#include "tests/support/TestPorts.h"

#include <cstdlib>

std::string MissingDevicePath(int port) {
  return "/nonexistent/brennick-test-COM" + std::to_string(port);
}

void PointPorts(const std::string& com1, const std::string& com2, const std::string& com3,
                const std::string& com4) {
  const std::string paths[4] = {com1, com2, com3, com4};
  for (int i = 0; i < 4; ++i) {
    std::string name = "BRENNICK_COM" + std::to_string(i + 1);
    std::string path = paths[i].empty() ? MissingDevicePath(i + 1) : paths[i];
    setenv(name.c_str(), path.c_str(), 1);
  }
}
