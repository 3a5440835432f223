// Points the port map at test devices: COM ports not given lead to paths that
// do not exist, so a test never opens the machine's own serial ports.
#pragma once

#include <string>

void PointPorts(const std::string& com1, const std::string& com2 = "", const std::string& com3 = "",
                const std::string& com4 = "");
std::string MissingDevicePath(int port);
