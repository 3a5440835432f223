// Runs the main thread's events, timers and Synchronize calls while a test
// waits for something to happen.
#pragma once

#include <chrono>
#include <functional>

// True once `done` holds; false when `limit` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
void PumpFor(std::chrono::milliseconds duration);
