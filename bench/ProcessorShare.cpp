/*
 * Reads the processes' running counters before, during and after one shared wait, and turns the
 * differences into percentages of the time passed. The readings between slices give the slice
 * shares; the totals go back to the first readings.
 */
#include "bench/ProcessorShare.h"

#include <chrono>
#include <thread>

#include "tests/support/ProcessUsage.h"

std::vector<ProcessorShare> WatchProcessorShares(const std::vector<pid_t>& pids, double seconds,
                                                 int slices, double* wall_seconds) {
  using Clock = std::chrono::steady_clock;
  std::vector<ProcessorShare> shares(pids.size());
  std::vector<double> cpu_start, slice_cpu, scheduled_start;
  std::vector<long> switches_start;
  for (pid_t pid : pids) {
    cpu_start.push_back(ProcessorSeconds(pid));
    scheduled_start.push_back(ScheduledSeconds(pid));
    switches_start.push_back(ContextSwitches(pid));
  }
  slice_cpu = cpu_start;
  const Clock::time_point start = Clock::now();
  Clock::time_point slice_start = start;
  const double slice_seconds = seconds / slices;
  for (int i = 0; i < slices; ++i) {
    // Each wake-up is reckoned from the start, so a late one does not push back the rest: 60 s in
    // 6 slices aims at 10, 20, 30 s and on.
    std::this_thread::sleep_until(start +
                                  std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(slice_seconds * (i + 1))));
    const Clock::time_point now = Clock::now();
    // Divides by the slice's real length, which a late wake-up stretches.
    const double slice_wall = std::chrono::duration<double>(now - slice_start).count();
    for (size_t p = 0; p < pids.size(); ++p) {
      const double cpu = ProcessorSeconds(pids[p]);
      shares[p].slice_percent.push_back(100.0 * (cpu - slice_cpu[p]) / slice_wall);
      slice_cpu[p] = cpu;
    }
    // The next slice begins at the time taken before the counters were read, so no time falls
    // between slices.
    slice_start = now;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  for (size_t p = 0; p < pids.size(); ++p) {
    shares[p].percent = 100.0 * (ProcessorSeconds(pids[p]) - cpu_start[p]) / wall;
    shares[p].scheduled_percent = 100.0 * (ScheduledSeconds(pids[p]) - scheduled_start[p]) / wall;
    shares[p].switches = ContextSwitches(pids[p]) - switches_start[p];
  }
  *wall_seconds = wall;
  return shares;
}
