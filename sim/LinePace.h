#pragma once
// The pace of a serial line: a character is a start bit, eight data bits and
// a stop bit, so at N baud one goes through every 10/N seconds, and none goes
// through sooner after the one before it or after it was handed over. The
// stand-in console holds what it sends, and what it receives, to this pace
// when it is asked to stand on a line of a given speed.

#include <chrono>
#include <cstddef>
#include <optional>

namespace sim {

using PaceClock = std::chrono::steady_clock;

// One character's time on a line of `baud` bits a second (10 bits); zero for
// a baud of 0 or less, which means no pacing.
std::chrono::nanoseconds CharacterTime(int baud);

// The characters handed to one direction of the line, and when each is
// through: the first one character time after it was handed over, or after
// the one before it was through, whichever is later; each next one a
// character time later. A late look finds several through at once, so the
// pace never drifts however late the caller comes.
class LinePace {
 public:
  explicit LinePace(std::chrono::nanoseconds character_time) : character_(character_time) {}

  // `count` characters handed over at `now`, behind those still waiting.
  void Add(PaceClock::time_point now, std::size_t count);
  // How many of the waiting characters are through by `now`.
  std::size_t Through(PaceClock::time_point now) const;
  // The first `count` waiting characters were passed on (at most those
  // through).
  void Take(std::size_t count);
  // When the waiting character number `index` (from 0) is through; nothing
  // when fewer wait.
  std::optional<PaceClock::time_point> ThroughAt(std::size_t index) const;
  std::size_t Waiting() const { return waiting_; }
  // The line was cut: what waited is lost, and the next character starts
  // on an idle line.
  void Clear();

 private:
  std::chrono::nanoseconds character_;
  std::size_t waiting_ = 0;
  PaceClock::time_point first_through_{};  // of the first waiting character
  PaceClock::time_point last_through_{};   // of the last character handed over
};

}  // namespace sim
