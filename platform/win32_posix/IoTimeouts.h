// When a read or a write on a port is due, by the port's COMMTIMEOUTS.
#pragma once

#include <chrono>
#include <optional>

#include "platform/win32_posix/win32.h"

namespace win32 {

using Clock = std::chrono::steady_clock;

// What ends a read, worked out once when the read starts.
struct ReadRule {
  // ReadIntervalTimeout MAXDWORD with both totals 0: the read takes what has
  // arrived and returns at once, even with nothing.
  bool complete_at_once = false;
  // ReadIntervalTimeout and the multiplier MAXDWORD, a constant between:
  // the read returns as soon as any byte is there, or at the constant.
  bool complete_on_first_bytes = false;
  // Once a byte has arrived, the read ends when more than this passes
  // without another one.
  std::optional<Clock::duration> interval;
  // The whole read ends after this, counted from its start.
  std::optional<Clock::duration> total;
};

ReadRule ReadRuleFor(const COMMTIMEOUTS& timeouts, DWORD bytes_wanted);

// How long a write may take in all; none when both write members are 0.
std::optional<Clock::duration> WriteTotalFor(const COMMTIMEOUTS& timeouts, DWORD bytes_to_write);

}  // namespace win32
