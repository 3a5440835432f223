/*
 * Formats log entries as single lines and keeps the newest ones in a bounded queue.
 */
#include "sim/CommandLog.h"

#include <cstdio>
#include <utility>

namespace sim {

std::string EscapeBytes(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    // Where char is signed, bytes of 128 and above would be negative and print with too many
    // digits.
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

// A limit of 0 becomes 1, so the newest entry is always kept.
CommandLog::CommandLog(std::size_t limit) : limit_(limit > 0 ? limit : 1) {}

void CommandLog::Add(LogEntry entry) {
  entries_.push_back(std::move(entry));
  if (entries_.size() > limit_) {
    entries_.pop_front();
    // Keeps entry numbers steady: At subtracts this count.
    ++dropped_;
  }
}

}  // namespace sim
