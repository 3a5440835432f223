#pragma once
// The log of what arrived: one entry per command, in arrival order, with the
// time since the console started. Entries that are no command of the console
// (malformed or unknown commands, stray bytes) carry a "?" in front.

#include <chrono>
#include <string>

namespace sim {

struct LogEntry {
  std::chrono::microseconds since_start{0};
  std::string text;  // exactly the bytes received, with "?" in front when not a command
};

// One line of the log file, without its line feed: the milliseconds right
// aligned in six places, a blank, the text. Bytes that are not printable
// ASCII, and the backslash, are written as \xNN and \\ so that every entry
// stays on one line: "  1234 RM 038C!", "  1301 ?RM 038c!".
std::string FormatLogLine(const LogEntry& entry);

std::string EscapeBytes(const std::string& bytes);

}  // namespace sim
