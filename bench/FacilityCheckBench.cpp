// brennick-ctl check of a whole building, timed against show of one console:
// the consoles are read at once, so many should cost little more than one.
// And sixteen of which four never answer, against one silent console: the
// silent ones wait side by side, not one after another.
//
// Twice over: with consoles that answer at once, where the figures are
// bound by brennick-ctl's own processor time (given per console, so that a
// change that costs processor time shows), and
// with consoles on lines of 38400 baud, where a check should be bound by
// the line as a real building's is.
//
// The real program runs as a shell runs it, against stand-in consoles on
// pseudo-terminals served in this process. The commands of a comparison
// take turns, A B A B ..., so that whatever else the machine does falls on
// all of them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/PairedTiming.h"
#include "sim/ConsoleSim.h"
#include "sim/LinePace.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestPorts.h"

namespace {

using Consoles = std::vector<std::unique_ptr<sim::ConsoleSim>>;

const double RatioTarget = 1.5;
const double PacedRatioTarget = 1.2;
const int ConsoleCount = 16;
const int SilentCount = 4;
const int Baud = 38400;
const char Plan[] =
    "ch1=mic\nch2=line\nch3=digital\nch4=analog\nch9=analog\nch10=analog\n"
    "phone1=ch3\nphone2=off\ntally=continuous\nautocue=off\ninhand=1660\n";
// What a check reads of each console, and what show reads of one.
const int ReadsPerConsole = 7;

// One run of brennick-ctl, as a shell runs it: its time from start to end,
// its own processor time, and whether it ended as expected.
struct Run {
  bool ok = false;
  double ms = 0;
  double cpu_ms = 0;
};

struct Command {
  std::vector<std::string> arguments;
  int expected_status;
};

Run RunCtl(const Command& command) {
  ChildOptions options;
  options.argv = {BRENNICK_CTL_PROGRAM};
  options.argv.insert(options.argv.end(), command.arguments.begin(), command.arguments.end());
  ChildProcess ctl;
  Run run;
  std::optional<ExitStatus> status;
  run.ms = MillisecondsOf([&] {
    if (ctl.Start(options)) status = ctl.WaitForExit(std::chrono::seconds(60));
  });
  ctl.Kill();
  if (!status) return run;
  run.ok = status->exited && status->code == command.expected_status;
  run.cpu_ms = std::chrono::duration<double, std::milli>(status->cpu_time).count();
  return run;
}

// Each command once a round, in turns; rounds[r][c] is command c's run in
// round r.
std::vector<std::vector<Run>> InTurns(const std::vector<Command>& commands, int rounds) {
  std::vector<std::vector<Run>> runs;
  for (int r = 0; r < rounds; ++r) {
    runs.emplace_back();
    for (const Command& command : commands) runs.back().push_back(RunCtl(command));
  }
  return runs;
}

// Commands `program` and `reference` of the rounds as pairs; a round in
// which either ended otherwise than expected counts as failed.
Pairs PairsOf(const std::vector<std::vector<Run>>& runs, size_t program, size_t reference) {
  Pairs pairs;
  for (const std::vector<Run>& round : runs) {
    if (!round[program].ok || !round[reference].ok) {
      ++pairs.failures;
      continue;
    }
    pairs.Add(round[program].ms, round[reference].ms);
  }
  return pairs;
}

// Processor time of command `which` over the rounds it ended as expected.
Spread CpuOf(const std::vector<std::vector<Run>>& runs, size_t which) {
  std::vector<double> cpu;
  for (const std::vector<Run>& round : runs)
    if (round[which].ok) cpu.push_back(round[which].cpu_ms);
  return SpreadOf(cpu);
}

std::unique_ptr<sim::ConsoleSim> StartConsole(bool silent, int baud) {
  sim::SimOptions options;
  options.registers = {{0x326, 0x0004}};  // channel 9 on analog, as the plan has it
  options.misbehaviour.silent = silent;
  options.baud = baud;
  auto console = std::make_unique<sim::ConsoleSim>(options);
  if (!console->Start()) return nullptr;
  return console;
}

bool StartConsoles(Consoles* consoles, int count, bool silent, int baud) {
  for (int i = 0; i < count; ++i) {
    consoles->push_back(StartConsole(silent, baud));
    if (!consoles->back()) return false;
  }
  return true;
}

// A facility file of consoles [first, first + count) of `consoles`.
std::string WriteFacility(const std::string& path, const Consoles& consoles, size_t first,
                          size_t count, const std::string& name) {
  std::ofstream file(path);
  for (size_t i = first; i < first + count; ++i)
    file << name << i + 1 << " " << consoles[i]->SlavePath() << " plan.conf\n";
  return path;
}

// What a check of instant consoles costs in processor time: each console
// beyond the first (its open, its seven register reads, its thread), so that
// a change that costs processor time shows even where the times still pass.
void NoteProcessorTime(const std::vector<std::vector<Run>>& runs, size_t check16, size_t check8,
                       size_t check1, size_t show) {
  const double cpu16 = CpuOf(runs, check16).median;
  const double cpu8 = CpuOf(runs, check8).median;
  const double cpu1 = CpuOf(runs, check1).median;
  Note("Processor time of brennick-ctl against instant consoles (medians): check of 16 " +
       Fixed(cpu16, 2) + " ms, of 8 " + Fixed(cpu8, 2) + " ms, of 1 " + Fixed(cpu1, 2) +
       " ms, show of one " + Fixed(CpuOf(runs, show).median, 2) +
       " ms; each console beyond the first " + Fixed((cpu16 - cpu1) / (ConsoleCount - 1), 2) +
       " ms (16) and " + Fixed((cpu8 - cpu1) / 7, 2) + " ms (8)");
}

void MeasureInstantConsoles(const std::string& folder, const Consoles& consoles, int runs) {
  // The last two stand apart for show: one answering, one silent.
  const std::string one = consoles[ConsoleCount]->SlavePath();
  const std::vector<Command> commands = {
      {{"check", WriteFacility(folder + "/answering.conf", consoles, 0, 16, "studio")}, 0},
      {{"--port", one, "show"}, 0},
      {{"check", WriteFacility(folder + "/eight.conf", consoles, 0, 8, "studio")}, 0},
      {{"check", WriteFacility(folder + "/one.conf", consoles, 0, 1, "studio")}, 0},
  };
  const auto rounds = InTurns(commands, runs);
  ReportPairs("check of " + std::to_string(ConsoleCount) + " consoles (real program)",
              "show of one", PairsOf(rounds, 0, 1), RatioTarget);
  ReportPairs("check of 8 consoles (real program)", "show of one", PairsOf(rounds, 2, 1),
              RatioTarget);
  NoteProcessorTime(rounds, 0, 2, 3, 1);
}

void MeasureSilentConsoles(const std::string& folder, const Consoles& consoles,
                           const Consoles& silent, int runs) {
  {
    std::ofstream mixed(folder + "/mixed.conf");
    for (int i = 0; i < ConsoleCount - SilentCount; ++i)
      mixed << "studio" << i + 1 << " " << consoles[i]->SlavePath() << " plan.conf\n";
    // Four silent consoles take the place of four that answer.
    for (int i = 0; i < SilentCount; ++i)
      mixed << "silent" << i + 1 << " " << silent[i]->SlavePath() << " plan.conf\n";
  }
  const std::string oneSilent = consoles[ConsoleCount + 1]->SlavePath();
  const auto rounds =
      InTurns({{{"check", folder + "/mixed.conf"}, 3}, {{"--port", oneSilent, "show"}, 3}}, runs);
  ReportPairs("check of " + std::to_string(ConsoleCount) + " consoles, " +
                  std::to_string(SilentCount) + " silent (real program)",
              "show of one silent console", PairsOf(rounds, 0, 1), RatioTarget);
}

// On lines of 38400 baud a check waits for the line, not for the processor:
// many consoles checked at once take little longer than one.
void MeasurePacedConsoles(const std::string& folder, const Consoles& paced, int runs) {
  const std::vector<Command> commands = {
      {{"check", WriteFacility(folder + "/paced-one.conf", paced, 0, 1, "studio")}, 0},
      {{"check", WriteFacility(folder + "/paced-four.conf", paced, 0, 4, "studio")}, 0},
      {{"check", WriteFacility(folder + "/paced-all.conf", paced, 0, 16, "studio")}, 0},
      {{"--port", paced[0]->SlavePath(), "show"}, 0},
  };
  const auto rounds = InTurns(commands, runs);
  ReportPairs("check of 4 consoles at 38400 baud (real program)", "check of one",
              PairsOf(rounds, 1, 0), PacedRatioTarget);
  ReportPairs("check of 16 consoles at 38400 baud (real program)", "check of one",
              PairsOf(rounds, 2, 0), PacedRatioTarget);
  std::vector<double> show_ms;
  for (const std::vector<Run>& round : rounds)
    if (round[3].ok) show_ms.push_back(round[3].ms);
  const double characters_ms =
      ReadsPerConsole * 13 *
      std::chrono::duration<double, std::milli>(sim::CharacterTime(Baud)).count();
  Note("At 38400 baud: show of one " + SpreadText(SpreadOf(show_ms), 2, "ms") +
       "; the characters of its " + std::to_string(ReadsPerConsole) + " reads alone take " +
       Fixed(characters_ms, 2) + " ms on the line");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Argument(argc, argv, "--runs", 20);
  // Nothing here may open the machine's own serial ports.
  PointPorts("");

  char pattern[] = "/tmp/brennick-facility-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = pattern;
  std::ofstream(folder + "/plan.conf") << Plan;

  Consoles consoles;
  Consoles silent;
  Consoles paced;
  if (!StartConsoles(&consoles, ConsoleCount + 1, false, 0) ||
      !StartConsoles(&consoles, 1, true, 0) || !StartConsoles(&silent, SilentCount, true, 0) ||
      !StartConsoles(&paced, ConsoleCount, false, Baud)) {
    std::fprintf(stderr, "facility check bench: a stand-in console did not start\n");
    return 1;
  }
  MeasureInstantConsoles(folder, consoles, runs);
  MeasureSilentConsoles(folder, consoles, silent, runs);
  MeasurePacedConsoles(folder, paced, runs);

  for (Consoles* group : {&consoles, &silent, &paced})
    for (auto& console : *group) console->Stop();
  std::filesystem::remove_all(folder);
  return 0;
}
