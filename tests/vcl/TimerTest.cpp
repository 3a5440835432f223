// The window timer: runs from creation, ticks on the main thread through the
// message loop, and keeps its running count when given the interval it has.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/vcl/ExtCtrls.h"
#include "tests/vcl/EventWait.h"

using namespace std::chrono_literals;

TEST(TimerTest, RunsFromCreationWithTheDefaultInterval) {
  TTimer timer(nullptr);
  EXPECT_EQ(timer.Interval, 1000u);
  EXPECT_TRUE(timer.Enabled);
  int ticks = 0;
  TObject* sender = nullptr;
  timer.OnTimer = [&](TObject* s) {
    ++ticks;
    sender = s;
  };
  EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }, 5s)) << "a tick about a second after creation";
  EXPECT_EQ(sender, &timer);
}

TEST(TimerTest, ADisabledTimerDoesNotTick) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  timer.Enabled = false;
  timer.Interval = 20;
  PumpFor(300ms);
  EXPECT_EQ(ticks, 0);
  timer.Enabled = true;
  EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }, 5s));
}

// Another timer keeps setting the interval, every 50 ms, for a second and a
// half. Given the same value the timer keeps counting and ticks; given a new
// value each time it starts over each time and never gets to tick.
class IntervalRewriteTest : public ::testing::Test {
 protected:
  int TicksWhileRewriting(bool alternate) {
    TTimer timer(nullptr);
    timer.Interval = 500;
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    TTimer rewriter(nullptr);
    rewriter.Interval = 50;
    bool odd = false;
    rewriter.OnTimer = [&](TObject*) {
      odd = !odd;
      timer.Interval = alternate && odd ? 501u : 500u;
    };
    PumpFor(1500ms);
    return ticks;
  }
};

TEST_F(IntervalRewriteTest, TheSameIntervalLeavesTheRunningCountAlone) {
  EXPECT_GE(TicksWhileRewriting(false), 1);
}

TEST_F(IntervalRewriteTest, AnotherIntervalStartsTheCountOver) {
  EXPECT_EQ(TicksWhileRewriting(true), 0);
}

TEST(TimerTest, AnOwnedTimerGoesWithItsOwner) {
  auto* owner = new TComponent(nullptr);
  auto* timer = new TTimer(owner);
  int ticks = 0;
  timer->Interval = 10;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  ASSERT_TRUE(PumpUntil([&] { return ticks > 0; }, 5s));
  delete owner;
  int before = ticks;
  PumpFor(100ms);
  EXPECT_EQ(ticks, before);
}
