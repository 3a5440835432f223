#pragma once
// Register settings given by hand: "address=value" lines, as read from an
// --init file or a --set flag. Numbers are hexadecimal with "0x" in front
// (0x348) or decimal (840); blanks around them are allowed. Empty lines and
// lines that begin with "#" are skipped.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim {

using RegisterSetting = std::pair<std::uint16_t, std::uint16_t>;  // address, value

// Parses one "address=value" text. On failure `error` says why.
bool ParseRegisterSetting(const std::string& text, RegisterSetting* setting, std::string* error);

// Parses the lines of a whole file; an error names its line number.
bool ParseRegisterSettings(const std::string& text, std::vector<RegisterSetting>* settings,
                           std::string* error);

}  // namespace sim
