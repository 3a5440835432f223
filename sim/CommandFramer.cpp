/*
 * Splits a byte stream into frames with a three-state machine that handles one byte at a time. The
 * state and both partial texts outlive a call to Feed, so a command may arrive in pieces. Finished
 * frames are appended to the caller's vector in arrival order.
 */
#include "sim/CommandFramer.h"

namespace sim {
namespace {

bool IsLineEnd(char byte) { return byte == '\r' || byte == '\n'; }
bool StartsCommand(char byte) { return byte >= 'A' && byte <= 'Z'; }

}  // namespace

void CommandFramer::Feed(const char* data, std::size_t size, std::vector<Frame>* frames) {
  for (std::size_t i = 0; i < size; ++i) {
    const char byte = data[i];
    switch (state_) {
      case State::kBetween:
        FeedBetween(byte, frames);
        break;
      case State::kInCommand:
        FeedInCommand(byte, frames);
        break;
      case State::kDiscarding:
        if (byte == '!' || IsLineEnd(byte)) {
          state_ = State::kBetween;
        } else {
          ++dropped_bytes_;
        }
        break;
    }
  }
}

void CommandFramer::EndOfInput(std::vector<Frame>* frames) { FlushStray(frames); }

// The count of dropped bytes is kept, since it runs from the start.
void CommandFramer::Reset() {
  state_ = State::kBetween;
  command_.clear();
  stray_.clear();
}

void CommandFramer::FeedBetween(char byte, std::vector<Frame>* frames) {
  if (IsLineEnd(byte)) {
    FlushStray(frames);
    return;
  }
  if (StartsCommand(byte)) {
    // The stray run came first, so it must go out before the command begins.
    FlushStray(frames);
    command_.assign(1, byte);
    state_ = State::kInCommand;
    return;
  }
  stray_.push_back(byte);
  if (stray_.size() >= kMaxCommandBytes) FlushStray(frames);
}

void CommandFramer::FeedInCommand(char byte, std::vector<Frame>* frames) {
  if (IsLineEnd(byte)) {
    frames->push_back({command_, false});
    command_.clear();
    state_ = State::kBetween;
    return;
  }
  command_.push_back(byte);
  // Tested before the length, so a command whose 64th byte is "!" still counts as complete.
  if (byte == '!') {
    frames->push_back({command_, true});
    command_.clear();
    state_ = State::kBetween;
  } else if (command_.size() >= kMaxCommandBytes) {
    frames->push_back({command_, false});
    command_.clear();
    state_ = State::kDiscarding;
  }
}

void CommandFramer::FlushStray(std::vector<Frame>* frames) {
  if (stray_.empty()) return;
  frames->push_back({stray_, false});
  stray_.clear();
}

}  // namespace sim
