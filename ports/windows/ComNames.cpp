/*
 * Reads and builds COM port names, and strips the port from a device's friendly name.
 */
#include "ports/windows/ComNames.h"

#include <cctype>

namespace ports {

int ComNumber(const std::string& name) {
  // COM and one to three digits, so the number stays at 999 or less and cannot overflow.
  if (name.size() < 4 || name.size() > 6) return 0;
  for (int i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
  }
  // COM0 and COM01 are refused, so each number has one spelling apart from case.
  if (name[3] == '0') return 0;
  int number = 0;
  for (size_t i = 3; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number <= kHighestComNumber ? number : 0;
}

std::string ComName(int number) { return "COM" + std::to_string(number); }

std::string ProductOfFriendlyName(const std::string& friendly_name, const std::string& com_name) {
  std::string product = friendly_name;
  // "USB Serial Port (COM3)" with COM3 becomes "USB Serial Port"; another port's suffix stays.
  const std::string appended = " (" + com_name + ")";
  if (product.size() >= appended.size() &&
      product.compare(product.size() - appended.size(), appended.size(), appended) == 0) {
    product.erase(product.size() - appended.size());
  }
  while (!product.empty() && std::isspace(static_cast<unsigned char>(product.back()))) {
    product.pop_back();
  }
  return product;
}

}  // namespace ports
