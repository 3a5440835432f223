#pragma once
// How faders 1-10 move while the program watches them. The law is chosen per
// run and applied when a fader register is read:
//  - still: the register keeps what it holds (a "WM" can move it);
//  - sweep: up from 0 to 65535 and back down over one period, by the clock;
//    each fader a tenth of a period behind the one before;
//  - random walk: each read moves the fader by at most `walk_step` up or down
//    from what it held, within 0 to 65535;
//  - script: each read of a fader gives the next value of the list; after the
//    last one the fader stays there. Each fader walks the list on its own.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace sim {

enum class FaderLaw { kStill, kSweep, kRandomWalk, kScript };

struct FaderMotionOptions {
  FaderLaw law = FaderLaw::kStill;
  int sweep_period_ms = 10000;
  int walk_step = 512;
  std::uint32_t seed = 1;
  std::vector<std::uint16_t> script;
};

class FaderMotion {
 public:
  explicit FaderMotion(FaderMotionOptions options = {});

  // The position fader `index` (0 for fader 1) reads as now. `held` is what
  // its register holds; `since_start` is the console's clock.
  std::uint16_t Read(int index, std::uint16_t held, std::chrono::milliseconds since_start);

  const FaderMotionOptions& options() const { return options_; }

 private:
  std::uint16_t Sweep(int index, std::chrono::milliseconds since_start) const;
  std::uint16_t Walk(std::uint16_t held);
  std::uint16_t Script(int index, std::uint16_t held);

  FaderMotionOptions options_;
  std::mt19937 random_;
  std::array<std::size_t, 10> script_position_{};
};

}  // namespace sim
