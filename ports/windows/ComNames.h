// COM port names as Windows gives them out, and the friendly names its device
// manager shows for them. Pure.
#pragma once

#include <string>

namespace ports {

// The highest COM number Windows gives out.
const int kHighestComNumber = 256;

// n for "COMn" in any case, n from 1 to kHighestComNumber without a leading
// zero; 0 for any other name.
int ComNumber(const std::string& name);
// "COM12" for 12.
std::string ComName(int number);

// The product in a friendly name such as "USB Serial Port (COM12)": the name
// without the port that Windows appends to it. Empty when nothing else is
// left.
std::string ProductOfFriendlyName(const std::string& friendly_name, const std::string& com_name);

}  // namespace ports
