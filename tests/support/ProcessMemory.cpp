#include "tests/support/ProcessMemory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace test_peer {
namespace {

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::atol(line.c_str() + length + 1);
    }
  }
  return -1;
}

}  // namespace

long ResidentKb() { return StatusKb("VmRSS"); }

long PeakResidentKb() { return StatusKb("VmHWM"); }

void ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

MemoryRise::MemoryRise() : start_kb_(ResidentKb()) { ResetPeakMemory(); }

long MemoryRise::Kb() const { return PeakResidentKb() - start_kb_; }

}  // namespace test_peer
