/*
 * Builds numbered lines and feeds them to the console in bounded pieces; the constructor hands
 * over the first, and later TopUp calls continue from next_.
 */
#include "bench/NumberedFlood.h"

#include <algorithm>
#include <cstdio>

namespace {

const int LinesPerPiece = 50000;
// Far below what the console holds, so no piece is ever refused.
const std::size_t LowWater = 1 << 20;

}  // namespace

std::string NumberedLine(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "L%07d", n);
  return text;
}

NumberedFlood::NumberedFlood(sim::ConsoleSim& console, int first, int last)
    : console_(console), next_(first), last_(last) {
  TopUp();
}

bool NumberedFlood::TopUp() {
  if (next_ > last_) return true;
  if (console_.PendingOutput() >= LowWater) return false;
  // Both ends count: from 1 the first piece ends at 50000 and the next starts at 50001.
  int end = std::min(last_, next_ + LinesPerPiece - 1);
  std::string piece;
  piece.reserve(static_cast<size_t>(end - next_ + 1) * 9);
  for (; next_ <= end; ++next_) piece += NumberedLine(next_) + "\r";
  console_.SendBytes(piece);
  return next_ > last_;
}
