#include "sim/CommandLog.h"

#include <cstdio>

namespace sim {

std::string EscapeBytes(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      text += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

std::string FormatLogLine(const LogEntry& entry) {
  char time[24];
  std::snprintf(time, sizeof time, "%6lld ",
                static_cast<long long>(entry.since_start.count() / 1000));
  return time + EscapeBytes(entry.text);
}

}  // namespace sim
