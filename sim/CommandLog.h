#pragma once
// The log of what arrived: one entry per command, in arrival order, with the
// time since the console started. Entries that are no command of the console
// (malformed or unknown commands, stray bytes) carry a "?" in front.

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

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

// The entries kept in memory: the newest `limit` of them, so that a peer that
// sends without end cannot make the console hold more (the log file, when
// one is asked for, still gets every entry). Entries are numbered in arrival
// order from 0, whether still kept or not.
class CommandLog {
 public:
  // About 100 bytes an entry: at most some 10 MB.
  static constexpr std::size_t kDefaultLimit = 100000;

  explicit CommandLog(std::size_t limit = kDefaultLimit);

  void Add(LogEntry entry);
  // Every entry added since the start, kept or not.
  std::size_t Total() const { return dropped_ + entries_.size(); }
  // The number of the oldest entry kept.
  std::size_t FirstKept() const { return dropped_; }
  // Entry `number`, which must be kept: FirstKept() <= number < Total().
  const LogEntry& At(std::size_t number) const { return entries_[number - dropped_]; }
  std::vector<LogEntry> Kept() const { return {entries_.begin(), entries_.end()}; }

 private:
  std::size_t limit_;
  std::deque<LogEntry> entries_;
  std::size_t dropped_ = 0;
};

}  // namespace sim
