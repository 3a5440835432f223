// How soon brennick-ctl ends after SIGTERM where it waits on something that
// does not come: an open that a host which takes no connection holds for its
// 2 s, and the reads of a console that answers only every second read. The
// reference is a process that SIGTERM ends at once (sleep), stopped and timed
// the same way, so that the cost of the signal and of seeing the end is in
// both.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "sim/ConsoleSim.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SilentListener.h"
#include "tests/support/TestPorts.h"

namespace {

const double TargetMs = 1000;

// True once the process has its own handler of SIGTERM: before that, the
// signal would end it outright and time nothing of its own.
bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, 7, "SigCgt:") == 0)
      return (std::strtoull(line.c_str() + 7, nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
  return false;
}

// Starts the program, lets it settle into its wait, stops it: the
// milliseconds from SIGTERM to its end, or -1.
double StopAfterSettling(const std::vector<std::string>& argv, const std::string& folder,
                         bool ownHandler) {
  ChildProcess child;
  if (!child.Start(argv, folder, folder + "/child.log")) return -1;
  for (int i = 0; ownHandler && i < 1000 && !CatchesSigterm(child.Pid()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto stopped = child.Stop();
  return stopped ? stopped->count() : -1;
}

void ReportStops(const std::string& name, const std::vector<double>& program,
                 const std::vector<double>& reference) {
  const Spread spread = SpreadOf(program);
  const Spread reference_spread = SpreadOf(reference);
  bool stuck = false;
  for (double ms : program) stuck = stuck || ms < 0;
  Figure figure;
  figure.name = name;
  figure.measured = Fixed(spread.max, 1) + " ms (longest)";
  figure.reference = "sleep " + Fixed(reference_spread.max, 1) + " ms";
  figure.ratio = "-";
  figure.spread = SpreadText(spread, 1, "ms");
  figure.target = "every stop <= 1000 ms";
  figure.met = !stuck && spread.max <= TargetMs;
  Report(figure);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Argument(argc, argv, "--runs", 10);
  char pattern[] = "/tmp/brennick-ctl-stop-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = pattern;

  test_peer::SilentListener host;
  sim::SimOptions slowOptions;
  slowOptions.misbehaviour.answer_every = 2;
  sim::ConsoleSim slow(slowOptions);
  if (host.Port() == 0 || !slow.Start()) {
    std::fprintf(stderr, "ctl stop bench: the silent host or the stand-in console did not start\n");
    return 1;
  }
  PointPorts(slow.SlavePath());

  const std::string held = "tcp:127.0.0.1:" + std::to_string(host.Port());
  const struct {
    const char* name;
    std::vector<std::string> argv;
  } cases[] = {
      {"brennick-ctl stop, open held by a silent host",
       {BRENNICK_CTL_PROGRAM, "--port", held, "show"}},
      {"brennick-ctl stop, reads of a slow console", {BRENNICK_CTL_PROGRAM, "show"}},
  };
  for (const auto& c : cases) {
    std::vector<double> program, reference;
    for (int run = 0; run < runs; ++run) {
      program.push_back(StopAfterSettling(c.argv, folder, true));
      reference.push_back(StopAfterSettling({"/bin/sleep", "60"}, folder, false));
    }
    ReportStops(c.name, program, reference);
  }
  slow.Stop();
  std::filesystem::remove_all(folder);
  return 0;
}
