// The processor time of programs that run side by side, taken over the same
// stretch of time: each as a share of one core, in slices, with the
// scheduler's own count and the wake-ups of its threads.
#pragma once

#include <sys/types.h>

#include <vector>

struct ProcessorShare {
  double percent = 0;            // from /proc/PID/stat, in clock ticks
  double scheduled_percent = 0;  // the scheduler's count, to the nanosecond
  long switches = 0;             // of the threads that live throughout
  std::vector<double> slice_percent;
};

// Watches `pids` for `seconds`, in `slices` equal slices; the shares in the
// order of `pids`, and the time actually watched in `wall_seconds`.
std::vector<ProcessorShare> WatchProcessorShares(const std::vector<pid_t>& pids, double seconds,
                                                 int slices, double* wall_seconds);
