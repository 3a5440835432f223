/*
 * Judges command texts by matching them against a fixed list of patterns, one for each form of
 * command that is allowed. The drills pass in what the console received, either to find a command
 * outside the list or to set the register reads aside.
 */
#include "tests/drills/CommandTable.h"

#include <regex>

namespace {

// Four hex digits of a register value or address, upper case as sent.
const char* const Hex4 = "[0-9A-F]{4}";

std::regex Pattern(const std::string& text) { return std::regex(text); }

// Built at the first call and kept, so the patterns are compiled once.
const std::vector<std::regex>& Table() {
  static const std::vector<std::regex> table = {
      Pattern(std::string("RM ") + Hex4 + "!"),
      Pattern("WM 034[8A] 00FF!"),
      Pattern("WM 034A 000[1-9]!"),
      Pattern(std::string("WM 0330 ") + Hex4 + "!"),
      Pattern("MC [12][+-]!"),
      Pattern("AB (03|04|09|10)[AB]!"),
      Pattern("M[12] (0[2-9]|10)P!"),
      Pattern("SV!"),
      Pattern("TC [+-]!"),
      Pattern("AQ [+-]!"),
      Pattern(std::string("TR (0[1-9]|[1-9][0-9])") + Hex4 + "!"),
  };
  return table;
}

}  // namespace

bool IsCommandOfTheTable(const std::string& command) {
  // A pattern must match the whole text: "SV!" passes, while "SV!SV!" and "RM 038c!" do not.
  for (const std::regex& pattern : Table())
    if (std::regex_match(command, pattern)) return true;
  return false;
}

bool IsRead(const std::string& command) {
  static const std::regex read(std::string("RM ") + Hex4 + "!");
  return std::regex_match(command, read);
}

// Order and duplicates are kept.
std::vector<std::string> WithoutReads(const std::vector<std::string>& commands) {
  std::vector<std::string> others;
  for (const std::string& command : commands)
    if (!IsRead(command)) others.push_back(command);
  return others;
}
