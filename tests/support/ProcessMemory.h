// The memory this process holds, from /proc/self/status, for tests that a
// misbehaving peer cannot make the program swell.
#pragma once

namespace test_peer {

// Kilobytes resident now (VmRSS), and the peak since the last
// ResetPeakMemory (VmHWM); -1 when /proc does not tell.
long ResidentKb();
long PeakResidentKb();
// The peak starts again from what is resident now.
void ResetPeakMemory();

// How far the peak rose above what was resident when it was made, in KiB.
class MemoryRise {
 public:
  MemoryRise();
  long Kb() const;

 private:
  long start_kb_;
};

}  // namespace test_peer
