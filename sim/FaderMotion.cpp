/*
 * Works out what a read of a fader reports under the law chosen in the options. Read() guards the
 * index and hands over to one law. The sweep depends on the clock alone, while the walk and the
 * script change state with each read.
 */
#include "sim/FaderMotion.h"

#include <algorithm>
#include <utility>

namespace sim {

// The seed comes from options_, which is declared before random_ and so already holds the moved-in
// options.
FaderMotion::FaderMotion(FaderMotionOptions options)
    : options_(std::move(options)), random_(options_.seed) {}

std::uint16_t FaderMotion::Read(int index, std::uint16_t held,
                                std::chrono::milliseconds since_start) {
  if (index < 0 || index >= static_cast<int>(script_position_.size())) return held;
  switch (options_.law) {
    case FaderLaw::kStill:
      return held;
    case FaderLaw::kSweep:
      return Sweep(index, since_start);
    case FaderLaw::kRandomWalk:
      return Walk(held);
    case FaderLaw::kScript:
      return Script(index, held);
  }
  return held;
}

std::uint16_t FaderMotion::Sweep(int index, std::chrono::milliseconds since_start) const {
  const long long period = std::max(2, options_.sweep_period_ms);
  const long long half = period / 2;
  const long long phase = (since_start.count() + index * period / 10) % period;
  // With a period of 10000, phase 2500 gives 2500 * 65535 / 5000 = 32767, and so does 7500 on the
  // way down.
  const long long rising = phase < half ? phase : std::max(0LL, period - phase);
  // An odd period needs the cap: for 3, half is 1, and phase 1 would give 131070.
  return static_cast<std::uint16_t>(std::min(65535LL, rising * 65535 / half));
}

std::uint16_t FaderMotion::Walk(std::uint16_t held) {
  // Each step starts from `held`, so steps add up only if the caller stores the result back in the
  // register.
  const int step = std::max(0, options_.walk_step);
  std::uniform_int_distribution<int> move(-step, step);
  return static_cast<std::uint16_t>(std::clamp(held + move(random_), 0, 65535));
}

std::uint16_t FaderMotion::Script(int index, std::uint16_t held) {
  const auto& script = options_.script;
  if (script.empty()) return held;
  std::size_t& position = script_position_[static_cast<std::size_t>(index)];
  const std::uint16_t value = script[std::min(position, script.size() - 1)];
  if (position < script.size()) ++position;
  return value;
}

}  // namespace sim
