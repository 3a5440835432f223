// The window's register read, and its read of all settings as at start-up,
// on a line at the console's 38400 baud: against the floor that the line
// itself sets. A read cannot be quicker than its characters on the wire (the
// command's eight out, the reply's five back, 10 bits each) and the 5 ms of
// quiet after the reply's last byte by which the port ends every read.
//
// The window runs in-process with its link open to a stand-in console at
// 38400 baud; a plain poll reader, which ends its reads by the same rule,
// reads a second console at the same speed in turns with it, to show how
// near the floor a read can come on this machine.
#include <chrono>
#include <cstdio>

#include "bench/BenchWindow.h"
#include "bench/Figures.h"
#include "bench/PairedTiming.h"
#include "sim/ConsoleSim.h"
#include "sim/LinePace.h"
#include "tests/support/PtyPeer.h"

namespace {

const int Baud = 38400;
const double RatioTarget = 1.1;
// "RM 0330!" out and "067C\r" back.
const int CharactersPerRead = 8 + 5;
const double QuietMs = 5;
const unsigned InHandRegister = 0x330;
const int InHandAtStart = 1660;  // the stand-in console's start value

double ReadFloorMs() {
  const double character_ms =
      std::chrono::duration<double, std::milli>(sim::CharacterTime(Baud)).count();
  return CharactersPerRead * character_ms + QuietMs;
}

// The program's time against the floor; the reference reader's beside it.
void ReportAgainstFloor(const std::string& name, const Pairs& pairs, double floor_ms) {
  const Spread program = SpreadOf(pairs.program_ms);
  const Spread reference = SpreadOf(pairs.reference_ms);
  Figure figure;
  figure.name = name;
  figure.measured = Fixed(program.median, 2) + " ms";
  figure.reference = "floor " + Fixed(floor_ms, 2) + " ms";
  figure.ratio = Fixed(program.median / floor_ms, 3);
  figure.spread = SpreadText(program, 2, "ms");
  figure.target = "ratio <= " + Fixed(RatioTarget, 1);
  figure.met = pairs.failures == 0 && program.median <= RatioTarget * floor_ms;
  Report(figure);
  Note(name + ": the floor is " + std::to_string(CharactersPerRead) +
       " characters a read at 38400 baud and the 5 ms of quiet that ends it; a raw poll reader "
       "on the same line " +
       SpreadText(reference, 2, "ms") + " (" + Fixed(reference.median / floor_ms, 3) +
       " of the floor); failed reads " + std::to_string(pairs.failures));
}

}  // namespace

int main(int argc, char** argv) {
  const int read_pairs = Argument(argc, argv, "--pairs", 200);
  const int refresh_pairs = Argument(argc, argv, "--refresh-pairs", 40);
  StartApplication();

  sim::SimOptions options;
  options.baud = Baud;
  SideBySide line(options);
  if (!line.Open("paced read bench")) return 1;
  test_peer::PtyPeer& reference = line.Reference();

  const double floor_ms = ReadFloorMs();
  ReportAgainstFloor("Register read at 38400 baud (ReadRegister, in-process)",
                     TimeRegisterReads(reference, InHandRegister, InHandAtStart, read_pairs),
                     floor_ms);

  Pairs refreshes = TimeRefreshes(line.Window().Form(), reference, refresh_pairs);
  ReportAgainstFloor("Read-back of all settings at 38400 baud (RefreshSettings, in-process)",
                     refreshes, 7 * floor_ms);

  line.program_console.Stop();
  line.reference_console.Stop();
  return 0;
}
