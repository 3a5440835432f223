/*
 * Runs the application's message loop until a condition holds or time runs out; PumpFor is the
 * same wait with a condition that never holds.
 */
#include "tests/vcl/EventWait.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  TTimer waker(nullptr);
  waker.Interval = 10;
  waker.OnTimer = [](TObject*) {};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is looked at before the clock, so one that already holds succeeds even with a
  // limit of zero.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Application->HandleMessage();
  }
  return true;
}

void PumpFor(std::chrono::milliseconds duration) {
  PumpUntil([] { return false; }, duration);
}
