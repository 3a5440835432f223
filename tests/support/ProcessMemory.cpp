/*
 * Reads resident and peak memory from the process's own status file, and restarts the peak through
 * clear_refs.
 */
#include "tests/support/ProcessMemory.h"

#include <unistd.h>

#include <fstream>

#include "tests/support/ProcessUsage.h"

namespace test_peer {

long ResidentKb() { return StatusNumber(getpid(), "VmRSS"); }

long PeakResidentKb() { return StatusNumber(getpid(), "VmHWM"); }

void ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

MemoryRise::MemoryRise() : start_kb_(ResidentKb()) { ResetPeakMemory(); }

// Started at 20000 with a peak of 23500 since, this gives 3500.
long MemoryRise::Kb() const { return PeakResidentKb() - start_kb_; }

}  // namespace test_peer
