// A register read, and a read of all settings, timed against the least a
// serial program can do on the same kind of line.
//
// The program's window runs in-process with its link open to one stand-in
// console; the reference reader talks to a second, identical one (a
// pseudo-terminal has room for one reader only). Program and reference take
// turns, A B A B ..., so that whatever else the machine does falls on both.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchWindow.h"
#include "bench/Figures.h"
#include "bench/PairedTiming.h"
#include "sim/ConsoleSim.h"
#include "tests/support/PtyPeer.h"

namespace {

const unsigned InHandRegister = 0x330;
const int InHandAtStart = 1660;  // the stand-in console's start value
const double RatioTarget = 1.2;

}  // namespace

int main(int argc, char** argv) {
  const int read_pairs = Argument(argc, argv, "--pairs", 300);
  const int refresh_pairs = Argument(argc, argv, "--refresh-pairs", 60);
  StartApplication();

  SideBySide line;
  if (!line.Open("register read bench")) return 1;
  sim::ConsoleSim& program_console = line.program_console;
  sim::ConsoleSim& reference_console = line.reference_console;
  BenchWindow& window = line.Window();
  test_peer::PtyPeer& reference = line.Reference();

  Pairs reads = TimeRegisterReads(reference, InHandRegister, InHandAtStart, read_pairs);
  ReportPairs("Register read round trip (ReadRegister, in-process)", "raw poll reader", reads,
              RatioTarget);

  Pairs refreshes = TimeRefreshes(window.Form(), reference, refresh_pairs);
  ReportPairs("Read of all settings (RefreshSettings, in-process)", "7 raw reads", refreshes,
              RatioTarget);

  program_console.Stop();
  reference_console.Stop();
  return 0;
}
