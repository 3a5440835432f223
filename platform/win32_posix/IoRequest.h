// One overlapped read or write while it is outstanding on a port.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/win32_posix/EventObject.h"
#include "platform/win32_posix/IoTimeouts.h"

namespace win32 {

// The value of OVERLAPPED::Internal while its operation is outstanding.
const uintptr_t kStatusPending = 0x103;

struct IoRequest {
  OVERLAPPED* overlapped = nullptr;
  // Signalled when the request completes; null when hEvent was 0.
  std::shared_ptr<EventObject> event;
  DWORD length = 0;
  DWORD done = 0;

  // Reads fill the caller's buffer in place, which Windows lends to the
  // driver until the read completes.
  BYTE* read_into = nullptr;
  // Writes carry their own copy of the bytes.
  std::vector<BYTE> to_write;

  // The time-outs of the port when the request was made. Timing starts
  // when the request reaches the head of its queue.
  ReadRule read_rule;
  std::optional<Clock::duration> write_total;
  bool started = false;
  std::optional<Clock::time_point> total_deadline;
  Clock::time_point last_byte_at;
};

}  // namespace win32
