/*
 * Computes when characters become through from two time points and a count, with no timer or
 * stored bytes. Add() extends the schedule, Through() and ThroughAt() query it, and Take() moves
 * its front forward.
 */
#include "sim/LinePace.h"

#include <algorithm>

namespace sim {

std::chrono::nanoseconds CharacterTime(int baud) {
  if (baud <= 0) return std::chrono::nanoseconds(0);
  constexpr long long kBitsPerCharacter = 10;
  return std::chrono::nanoseconds(kBitsPerCharacter * 1'000'000'000LL / baud);
}

void LinePace::Add(PaceClock::time_point now, std::size_t count) {
  if (count == 0) return;
  // On an idle line the later of `now` and last_through_ counts, so emptying the queue early
  // cannot squeeze two characters together.
  if (waiting_ == 0) first_through_ = std::max(now, last_through_) + character_;
  const auto start = waiting_ == 0 ? first_through_ : last_through_ + character_;
  last_through_ = start + character_ * static_cast<long long>(count - 1);
  waiting_ += count;
}

std::size_t LinePace::Through(PaceClock::time_point now) const {
  if (waiting_ == 0 || now < first_through_) return 0;
  // Without pacing the character time is zero, and the division below must not be reached.
  if (character_.count() == 0) return waiting_;
  const auto after_first = static_cast<std::size_t>((now - first_through_) / character_);
  // The first character is through at first_through_ itself, hence the one added: 2.5 character
  // times later, three are through.
  return std::min(waiting_, after_first + 1);
}

void LinePace::Take(std::size_t count) {
  count = std::min(count, waiting_);
  waiting_ -= count;
  first_through_ += character_ * static_cast<long long>(count);
}

std::optional<PaceClock::time_point> LinePace::ThroughAt(std::size_t index) const {
  if (index >= waiting_) return std::nullopt;
  return first_through_ + character_ * static_cast<long long>(index);
}

void LinePace::Clear() {
  waiting_ = 0;
  // Back at the clock's epoch, so that the next Add() counts from its own `now`.
  last_through_ = {};
}

}  // namespace sim
