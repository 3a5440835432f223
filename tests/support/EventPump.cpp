#include "tests/support/EventPump.h"

#include "platform/vcl/vcl.h"

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // A short timer of its own keeps the pump waking up to look at `done`.
  TTimer waker(nullptr);
  waker.Interval = 5;
  waker.OnTimer = [](TObject*) {};
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Application->HandleMessage();
    Application->ProcessMessages();
  }
  return true;
}

void PumpFor(std::chrono::milliseconds duration) {
  PumpUntil([] { return false; }, duration);
}
