#pragma once
// Cuts the bytes that arrive on the line into command texts.
//
// A command starts with an upper-case letter and ends with "!". Carriage
// returns and line feeds between commands are ignored. Everything else is
// kept as a frame that is not a command, so that the log shows every byte
// that arrived:
//  - a run of bytes between commands that cannot start one (blanks, digits,
//    lower case, NUL, bytes of 128 and above, a stray "!");
//  - a command cut short by a carriage return or line feed before its "!"
//    (what a terminal user gets when the "!" is forgotten);
//  - the first `kMaxCommandBytes` bytes of a run without "!"; the rest of
//    that run, up to the next "!", carriage return or line feed, is dropped.
// Nothing a peer sends can make the framer hold more than `kMaxCommandBytes`.

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

struct Frame {
  std::string text;
  bool complete = false;  // began with a letter and ended with "!"
};

class CommandFramer {
 public:
  static constexpr std::size_t kMaxCommandBytes = 64;

  // Appends the frames that these bytes complete.
  void Feed(const char* data, std::size_t size, std::vector<Frame>* frames);
  // The bytes that arrived so far are all there is for now: a pending run of
  // stray bytes becomes a frame. A started command keeps waiting for its "!".
  void EndOfInput(std::vector<Frame>* frames);
  void Reset();

  // Bytes dropped after an over-long run, since the start.
  std::size_t dropped_bytes() const { return dropped_bytes_; }

 private:
  enum class State { kBetween, kInCommand, kDiscarding };

  void FeedBetween(char byte, std::vector<Frame>* frames);
  void FeedInCommand(char byte, std::vector<Frame>* frames);
  void FlushStray(std::vector<Frame>* frames);

  State state_ = State::kBetween;
  std::string command_;
  std::string stray_;
  std::size_t dropped_bytes_ = 0;
};

}  // namespace sim
