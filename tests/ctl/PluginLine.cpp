/*
 * Splits one line of plugin output into service, status, text and performance values, or refuses
 * it at the first breach found. The single '|' divides the line: the left half must match one
 * pattern, the right half is cut at blanks and its items are matched one by one. A line with no
 * '|' is accepted with an empty performance map.
 */
#include "tests/ctl/PluginLine.h"

#include <regex>
#include <vector>

namespace {

// Blank-separated, a label in single quotes may hold blanks.
std::vector<std::string> PerformanceItems(const std::string& data) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  for (char c : data) {
    // Quotes stay in the item for the pattern to check; an unclosed one takes in the blanks after
    // it, and the resulting item is refused.
    if (c == '\'') quoted = !quoted;
    if (c == ' ' && !quoted) {
      if (!item.empty()) items.push_back(item);
      item.clear();
      continue;
    }
    item += c;
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

}  // namespace

std::optional<PluginLine> ParsePluginLine(const std::string& line, std::string* why) {
  const size_t bar = line.find('|');
  if (bar != std::string::npos && line.find('|', bar + 1) != std::string::npos) {
    *why = "more than one '|'";
    return std::nullopt;
  }
  std::string head = line.substr(0, bar);
  if (head.find(';') != std::string::npos) {
    *why = "a ';' in the text, which Nagios turns into ':'";
    return std::nullopt;
  }
  if (bar != std::string::npos) {
    if (head.empty() || head.back() != ' ') {
      *why = "no blank before '|'";
      return std::nullopt;
    }
    head.pop_back();
  }
  // The lazy service group stops at the first status word that fits: "A OK - B WARNING - c" gives
  // service A and text "B WARNING - c".
  static const std::regex status(R"(^(\S.*?) (OK|WARNING|CRITICAL|UNKNOWN) - (\S.*)$)");
  std::smatch parts;
  if (!std::regex_match(head, parts, status)) {
    *why = "not 'SERVICE STATUS - text'";
    return std::nullopt;
  }
  PluginLine parsed{parts[1], parts[2], parts[3], {}};
  if (bar == std::string::npos) return parsed;
  static const std::regex item(
      R"(^(?:'([^'=]+)'|([^'= ]+))=(-?[0-9]+(?:\.[0-9]+)?)(?:s|us|ms|%|B|KB|MB|TB|c)?(?:;-?[0-9.]*){0,4}$)");
  const std::vector<std::string> items = PerformanceItems(line.substr(bar + 1));
  if (items.empty()) {
    *why = "no performance data after '|'";
    return std::nullopt;
  }
  for (const std::string& text : items) {
    std::smatch found;
    if (!std::regex_match(text, found, item)) {
      *why = "performance data '" + text + "' is not label=value";
      return std::nullopt;
    }
    // A repeated label keeps its last value.
    parsed.performance[found[1].matched ? found[1].str() : found[2].str()] = found[3];
  }
  return parsed;
}

int PluginExitStatus(const std::string& status) {
  if (status == "OK") return 0;
  if (status == "WARNING") return 1;
  if (status == "CRITICAL") return 2;
  return 3;
}
