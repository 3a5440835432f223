// Waiting for the class library's events in tests, always with a limit.
#pragma once

#include <chrono>
#include <functional>

// Runs the message loop (HandleMessage) until `done` holds or `limit` has
// passed; answers whether `done` held. A timer of its own wakes the loop
// now and then to look at `done`.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

// Runs the message loop for `duration`.
void PumpFor(std::chrono::milliseconds duration);
