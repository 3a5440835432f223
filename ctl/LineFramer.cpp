/*
 * Gathers bytes in a partial line that outlives each call, so a line may arrive in pieces, and
 * queues it once it is complete; the oldest leaves first.
 */
#include "ctl/LineFramer.h"

void LineFramer::Add(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    char byte = bytes[i];
    if (byte == '\n') continue;
    if (byte == '\r') {
      lines_.push_back(partial_);
      partial_.clear();
      continue;
    }
    partial_ += byte;
    if (partial_.size() == LongestLine) {
      lines_.push_back(partial_);
      partial_.clear();
    }
  }
}

std::string LineFramer::TakeLine() {
  std::string line = lines_.front();
  lines_.pop_front();
  return line;
}

void LineFramer::Clear() {
  lines_.clear();
  partial_.clear();
}
