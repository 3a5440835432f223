// How the bytes that the console sends become lines. The window's receive
// thread and brennick-ctl both frame with this one framer, so that both see
// the same lines in the same bytes.
//
// A carriage return ends a line and is not part of it; line feeds are
// dropped; every other byte, control characters and bytes of 128 and more
// included, belongs to the line. A NUL byte ends what a read brought: it and
// the bytes after it in the same read are dropped. A run of LongestLine
// characters without a carriage return is cut there: the piece is kept like a
// line, but the console never ended it, so it is no reply (line noise, or a
// console at another speed), whatever it begins with.
#pragma once

#include <cstddef>
#include <string>

enum class LineEnd {
  CarriageReturn,  // the console ended the line
  Cut,             // it reached LongestLine characters without an end
};

class LineFramer {
 public:
  static constexpr int LongestLine = 1023;

  // Frames one read: its first `count` bytes, up to the first NUL among them.
  // Calls complete(text, length, end) for each line completed, in order;
  // `text` is NUL-terminated and lives only during the call. The line not
  // yet ended carries over to the next read.
  template <typename Complete>
  void FrameRead(const char* bytes, size_t count, Complete&& complete) {
    for (size_t i = 0; i < count && bytes[i] != '\0'; ++i) {
      const char byte = bytes[i];
      if (byte == '\r') {
        End(LineEnd::CarriageReturn, complete);
      } else if (byte != '\n') {
        line_[fill_++] = byte;
        if (fill_ == LongestLine) End(LineEnd::Cut, complete);
      }
    }
  }

  // The characters of the line not yet ended.
  std::string Unended() const { return std::string(line_, static_cast<size_t>(fill_)); }
  // Forgets the line not yet ended.
  void Clear() { fill_ = 0; }

 private:
  template <typename Complete>
  void End(LineEnd end, Complete& complete) {
    line_[fill_] = '\0';
    const int length = fill_;
    fill_ = 0;
    complete(static_cast<const char*>(line_), length, end);
  }

  char line_[LongestLine + 1];
  int fill_ = 0;
};
