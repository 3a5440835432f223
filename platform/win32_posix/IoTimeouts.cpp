/*
 * Turns a port's COMMTIMEOUTS and the size of a request into durations and flags. No clock is read
 * here; the port adds the durations to the time at which a request reaches the head of its queue.
 */
#include "platform/win32_posix/IoTimeouts.h"

#include <cstdint>

namespace win32 {
namespace {

const DWORD kMaxDword = 0xFFFFFFFFu;
// About 35 years: longer totals are cut to this so that a deadline in clock
// ticks cannot overflow.
const uint64_t kLongestMilliseconds = uint64_t(1) << 40;

// multiplier × bytes + constant, in 64 bits so that no product overflows.
std::optional<Clock::duration> TotalOf(DWORD multiplier, DWORD constant, DWORD bytes) {
  // No value means no limit, unlike a total of 0, which is due at once: multiplier 10 and constant
  // 0 give that for 0 bytes.
  if (multiplier == 0 && constant == 0) return std::nullopt;
  // For example, multiplier 2, 100 bytes and constant 50 give 250 ms.
  uint64_t milliseconds = uint64_t(multiplier) * bytes + constant;
  if (milliseconds > kLongestMilliseconds) milliseconds = kLongestMilliseconds;
  return std::chrono::milliseconds(milliseconds);
}

}  // namespace

ReadRule ReadRuleFor(const COMMTIMEOUTS& timeouts, DWORD bytes_wanted) {
  ReadRule rule;
  const DWORD interval = timeouts.ReadIntervalTimeout;
  const DWORD multiplier = timeouts.ReadTotalTimeoutMultiplier;
  const DWORD constant = timeouts.ReadTotalTimeoutConstant;
  if (interval == kMaxDword && multiplier == 0 && constant == 0) {
    rule.complete_at_once = true;
    return rule;
  }
  if (interval == kMaxDword && multiplier == kMaxDword && constant != 0 && constant != kMaxDword) {
    rule.complete_on_first_bytes = true;
    // The multiplier only selects this case, so the constant is not scaled by the bytes wanted.
    rule.total = std::chrono::milliseconds(constant);
    return rule;
  }
  // An interval of 0 must stay unset, or the read would end after its first byte.
  if (interval != 0) rule.interval = std::chrono::milliseconds(interval);
  rule.total = TotalOf(multiplier, constant, bytes_wanted);
  return rule;
}

std::optional<Clock::duration> WriteTotalFor(const COMMTIMEOUTS& timeouts, DWORD bytes_to_write) {
  return TotalOf(timeouts.WriteTotalTimeoutMultiplier, timeouts.WriteTotalTimeoutConstant,
                 bytes_to_write);
}

}  // namespace win32
