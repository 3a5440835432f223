/*
 * Checks the laws by which a fader's reading is made from its index, the value its register holds
 * and the time since the start. Depending on the law, a reading is the held value, a point on a
 * time-driven sweep, a random step away from the held value, or the next entry of a list. Time is
 * passed in, so no test has to wait.
 */
#include "sim/FaderMotion.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sim {
namespace {

using std::chrono::milliseconds;

TEST(FaderMotion, StillKeepsWhatTheRegisterHolds) {
  FaderMotion still;
  EXPECT_EQ(still.Read(0, 1234, milliseconds(0)), 1234);
  EXPECT_EQ(still.Read(9, 65535, milliseconds(99999)), 65535);
}

TEST(FaderMotion, SweepGoesUpAndDownOverItsPeriodEachFaderBehindTheLast) {
  FaderMotionOptions options;
  options.law = FaderLaw::kSweep;
  options.sweep_period_ms = 10000;
  FaderMotion sweep(options);
  struct Case {
    int index;
    long long ms;
    std::uint16_t reading;
  };
  // The place in the period is the time divided by 10000 ms plus a tenth for each index. At 2500
  // ms fader 0 is a quarter through, half way up: 32767.5, cut to 32767. The 777 passed as the
  // held value has no effect.
  const Case cases[] = {
      {0, 0, 0},
      {0, 2500, 32767},
      {0, 5000, 65535},
      {0, 7500, 32767},
      {0, 10000, 0},
      {0, 12500, 32767},
      {1, 0, 13107},  // a tenth of a period on: a fifth of the
                      // way up
      {5, 0, 65535},  // half a period on: at the top
      {9, 0, 13107},  // nine tenths on: on its way down, a fifth of the way up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fader " << c.index << " at " << c.ms << " ms");
    EXPECT_EQ(sweep.Read(c.index, 777, milliseconds(c.ms)), c.reading);
  }
}

TEST(FaderMotion, RandomWalkStepsAtMostItsStepAndStaysInRange) {
  FaderMotionOptions options;
  options.law = FaderLaw::kRandomWalk;
  options.walk_step = 300;
  options.seed = 7;
  FaderMotion walk(options);
  FaderMotion same(options);
  std::uint16_t position = 100;  // near the bottom, so the walk hits the end
  bool moved = false;
  for (int read = 0; read < 2000; ++read) {
    const std::uint16_t next = walk.Read(0, position, milliseconds(0));
    // The subtraction is done in int, so a step down gives a negative number. A walk that wrapped
    // below 0 would land near 65535 and break this limit, so the check covers the range as well.
    EXPECT_LE(std::abs(next - position), 300);
    EXPECT_EQ(same.Read(0, position, milliseconds(0)), next) << "same seed, same walk";
    moved = moved || next != position;
    // The model is not involved here, so the test itself hands each reading back as the held value
    // for the next step.
    position = next;
  }
  EXPECT_TRUE(moved);
}

TEST(FaderMotion, ScriptGivesItsValuesOnePerReadAndStaysOnTheLast) {
  FaderMotionOptions options;
  options.law = FaderLaw::kScript;
  options.script = {10, 20, 30};
  FaderMotion script(options);
  EXPECT_EQ(script.Read(0, 5, milliseconds(0)), 10);
  EXPECT_EQ(script.Read(0, 5, milliseconds(0)), 20);
  EXPECT_EQ(script.Read(3, 5, milliseconds(0)), 10) << "each fader walks the list on its own";
  EXPECT_EQ(script.Read(0, 5, milliseconds(0)), 30);
  EXPECT_EQ(script.Read(0, 5, milliseconds(0)), 30);
  EXPECT_EQ(script.Read(3, 5, milliseconds(0)), 20);
}

TEST(FaderMotion, AnEmptyScriptKeepsTheRegister) {
  FaderMotionOptions options;
  options.law = FaderLaw::kScript;
  FaderMotion script(options);
  EXPECT_EQ(script.Read(0, 4242, milliseconds(0)), 4242);
}

}  // namespace
}  // namespace sim
