// The threads of a facility run and a stop: what a console's work found
// before the stop is kept, and work the stop cut short is never taken for a
// result (its early end looks like a console that gave no reply).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "ctl/ConsolePool.h"
#include "ctl/StopSignals.h"

namespace {

using namespace std::chrono_literals;

const ConsolePool::Clock::time_point Never = ConsolePool::Clock::time_point::max();

// A stop cannot be taken back, so each case runs in a child process of its
// own, which ends with 0 when `held` says so; the pool it made is gone by
// then, its threads joined.
void ExpectHeldInAChild(const std::function<bool()>& held) {
  EXPECT_EXIT(std::exit(held() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(ConsolePoolTest, WorkCutShortByAStopIsNeverDone) {
  ExpectHeldInAChild([] {
    std::atomic<bool> started{false};
    ConsolePool pool(1, 1, [&](size_t) {
      started = true;
      while (!StopRequested()) std::this_thread::sleep_for(1ms);
    });
    while (!started) std::this_thread::sleep_for(1ms);
    RequestStop();
    const bool waited = pool.WaitFor(0, Never);
    return !waited && pool.Ended(10s) && !pool.Done(0);
  });
}

TEST(ConsolePoolTest, WorkDoneBeforeAStopStaysDone) {
  ExpectHeldInAChild([] {
    ConsolePool pool(2, 1, [](size_t) {});
    const bool waited = pool.WaitFor(0, Never) && pool.WaitFor(1, Never);
    RequestStop();
    return waited && pool.Ended(10s) && pool.Done(0) && pool.Done(1);
  });
}

}  // namespace
