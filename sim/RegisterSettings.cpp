/*
 * Parses register settings written as address=value, singly or as a text with one per line. Both
 * ways go through the same number parser, which accepts only what fits in 16 bits. Failures come
 * back as false with a message, and the text version puts the line number in front.
 */
#include "sim/RegisterSettings.h"

#include <optional>
#include <sstream>

namespace sim {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Gives -1 for anything that is no digit in `base`: 'a' is 10 in hexadecimal but is refused in
// decimal.
int DigitValue(char c, int base) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  return digit < base ? digit : -1;
}

// A 16-bit number, "0x" hexadecimal or decimal. A leading zero does not mean
// octal here: "0330" is three hundred and thirty.
std::optional<std::uint16_t> ParseNumber(const std::string& text) {
  std::string digits = Trim(text);
  int base = 10;
  // A bare "0x" is too short to count as a prefix; it is read as decimal and fails at the 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  if (digits.empty()) return std::nullopt;
  unsigned long value = 0;
  for (const char c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
    // Checked after every digit, so a long string cannot overflow `value`: "70000" passes 7000 and
    // is refused at 70000.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

bool ParseRegisterSetting(const std::string& text, RegisterSetting* setting, std::string* error) {
  // Splits at the first '='; a second one lands in the value and makes it fail. "0x10=0330" gives
  // address 16 and value 330, and `setting` is written only on success.
  const auto equals = text.find('=');
  if (equals == std::string::npos) {
    *error = "expected address=value: " + Trim(text);
    return false;
  }
  const auto address = ParseNumber(text.substr(0, equals));
  const auto value = ParseNumber(text.substr(equals + 1));
  if (!address || !value) {
    *error = "not a 16-bit address=value (0x hex or decimal): " + Trim(text);
    return false;
  }
  *setting = {*address, *value};
  return true;
}

// Appends to `settings` without clearing it, and settings from lines before a bad one stay there
// on failure.
bool ParseRegisterSettings(const std::string& text, std::vector<RegisterSetting>* settings,
                           std::string* error) {
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so the number matches the line in the text.
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string content = Trim(line);
    // '#' starts a comment only at the beginning of a line; after a value it makes the number
    // invalid.
    if (content.empty() || content[0] == '#') continue;
    RegisterSetting setting;
    std::string why;
    if (!ParseRegisterSetting(content, &setting, &why)) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    settings->push_back(setting);
  }
  return true;
}

}  // namespace sim
