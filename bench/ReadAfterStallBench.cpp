// How long a register read waits for a reply that never comes, right after
// the window was held past a tick of Timer2 (a slow write, a dialog's first
// paint): the read's two ticks of 100 ms must be its own, whatever tick fell
// due while the window was held.
//
// The program's window runs in-process with its link open to a stand-in
// console that answers nothing. Each run waits for a tick, holds the main
// thread for 150 to 290 ms, then reads.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchWindow.h"
#include "bench/Figures.h"
#include "console/CommandChannel.h"
#include "protocol/ReplyTiming.h"
#include "sim/ConsoleSim.h"
#include "tests/support/EventPump.h"

namespace {

// Two ticks, less the 5 % a window timer may come early.
const double TargetMs = 190;

sim::SimOptions Silent() {
  sim::SimOptions options;
  options.misbehaviour.silent = true;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = Argument(argc, argv, "--rounds", 3);
  StartApplication();
  sim::ConsoleSim console(Silent());
  if (!console.Start()) return 1;
  BenchWindow window(console.SlavePath());
  if (!window.Connected()) return 1;
  TForm1* form = window.Form();

  std::vector<double> waits;
  for (int round = 0; round < rounds; ++round) {
    for (int hold = 150; hold <= 290; hold += 10) {
      // The last read's reply may no longer come, so that this read waits
      // for nothing before its command; then just after a tick.
      PumpFor(std::chrono::duration_cast<std::chrono::milliseconds>(LateReplyLimit));
      form->ReplyCountdown = 1;
      if (!PumpUntil([&] { return form->ReplyCountdown == 0; }, std::chrono::seconds(5))) return 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(hold));
      waits.push_back(MillisecondsOf([] { ReadRegister(0x38C); }));
    }
  }
  const Spread spread = SpreadOf(waits);
  Figure figure;
  figure.name = "Shortest read time-out after the window was held 150-290 ms (in-process)";
  figure.measured = Fixed(spread.min, 1) + " ms";
  figure.reference = "-";
  figure.ratio = "-";
  figure.spread = SpreadText(spread, 1, "ms") + ", holds of 150 to 290 ms in steps of 10";
  figure.target = ">= " + Fixed(TargetMs, 0) + " ms";
  figure.met = spread.min >= TargetMs;
  Report(figure);
  console.Stop();
  return 0;
}
