// Register reads by the window's rules: lines waiting before a read are not
// its reply; a read without a reply, or with a reply that carries no value,
// has no value; and after a read without a reply (or with only a piece cut
// from noise in its place) its reply may still come, so the next read first
// waits until 600 ms after the missed command and drops everything that
// arrives meanwhile.
#pragma once

#include <optional>

#include "line/ConsoleLine.h"

class RegisterReader {
 public:
  explicit RegisterReader(ConsoleLine& line) : line_(line) {}

  // The register's value, 0 to 65535, or nothing.
  std::optional<int> Read(int address);
  // The last read got a reply, but one without a value: line noise, or a
  // console at another speed.
  bool LastReplyUnreadable() const { return lastReplyUnreadable_; }

 private:
  void LetLateReplyPass();

  ConsoleLine& line_;
  bool replyMayBeLate_ = false;
  bool lastReplyUnreadable_ = false;
  ConsoleLine::Clock::time_point lastReadSentAt_;
};
