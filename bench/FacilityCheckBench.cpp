// brennick-ctl check of a whole building, timed against show of one console:
// the consoles are read at once, so sixteen should cost little more than
// one. And sixteen of which four never answer, against one silent console:
// the silent ones wait side by side, not one after another.
//
// The real program runs as a shell runs it, against stand-in consoles on
// pseudo-terminals served in this process. Check and show take turns,
// A B A B ..., so that whatever else the machine does falls on both.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/PairedTiming.h"
#include "sim/ConsoleSim.h"

extern char** environ;

namespace {

const double RatioTarget = 1.5;
const int ConsoleCount = 16;
const int SilentCount = 4;
const char Plan[] =
    "ch1=mic\nch2=line\nch3=digital\nch4=analog\nch9=analog\nch10=analog\n"
    "phone1=ch3\nphone2=off\ntally=continuous\nautocue=off\ninhand=1660\n";

// Runs brennick-ctl to its end, its output thrown away; its exit status, or
// -1 when it could not be run.
int RunCtl(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {BRENNICK_CTL_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::unique_ptr<sim::ConsoleSim> StartConsole(bool silent) {
  sim::SimOptions options;
  options.registers = {{0x326, 0x0004}};  // channel 9 on analog, as the plan has it
  options.misbehaviour.silent = silent;
  auto console = std::make_unique<sim::ConsoleSim>(options);
  if (!console->Start()) return nullptr;
  return console;
}

// Check and show in turns; a run that ends otherwise than expected counts as
// failed.
Pairs TimeInTurns(const std::vector<std::string>& check, int checkStatus,
                  const std::vector<std::string>& show, int showStatus, int runs) {
  Pairs pairs;
  for (int i = 0; i < runs; ++i) {
    int checked = 0, shown = 0;
    const double program = MillisecondsOf([&] { checked = RunCtl(check); });
    const double reference = MillisecondsOf([&] { shown = RunCtl(show); });
    if (checked != checkStatus || shown != showStatus) {
      ++pairs.failures;
      continue;
    }
    pairs.Add(program, reference);
  }
  return pairs;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Argument(argc, argv, "--runs", 20);
  // Nothing here may open the machine's own serial ports.
  for (int port = 1; port <= 4; ++port)
    setenv(("BRENNICK_COM" + std::to_string(port)).c_str(), "/nonexistent/brennick-bench", 1);

  char pattern[] = "/tmp/brennick-facility-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = pattern;
  std::ofstream(folder + "/plan.conf") << Plan;

  std::vector<std::unique_ptr<sim::ConsoleSim>> consoles;
  for (int i = 0; i < ConsoleCount + 2; ++i) {
    // The last two stand apart for show: one answering, one silent.
    const bool silent = i == ConsoleCount + 1;
    consoles.push_back(StartConsole(silent));
    if (!consoles.back()) {
      std::fprintf(stderr, "facility check bench: a stand-in console did not start\n");
      return 1;
    }
  }
  std::ofstream answering(folder + "/answering.conf");
  std::ofstream mixed(folder + "/mixed.conf");
  for (int i = 0; i < ConsoleCount; ++i) {
    const std::string line =
        "studio" + std::to_string(i + 1) + " " + consoles[i]->SlavePath() + " plan.conf\n";
    answering << line;
    if (i < ConsoleCount - SilentCount) mixed << line;
  }
  answering.close();
  // Four silent consoles take the place of four that answer.
  std::vector<std::unique_ptr<sim::ConsoleSim>> silent;
  for (int i = 0; i < SilentCount; ++i) {
    silent.push_back(StartConsole(true));
    if (!silent.back()) return 1;
    mixed << "silent" << i + 1 << " " << silent.back()->SlavePath() << " plan.conf\n";
  }
  mixed.close();
  const std::string one = consoles[ConsoleCount]->SlavePath();
  const std::string oneSilent = consoles[ConsoleCount + 1]->SlavePath();

  Pairs all =
      TimeInTurns({"check", folder + "/answering.conf"}, 0, {"--port", one, "show"}, 0, runs);
  ReportPairs("check of " + std::to_string(ConsoleCount) + " consoles (real program)",
              "show of one", all, RatioTarget);

  Pairs someSilent =
      TimeInTurns({"check", folder + "/mixed.conf"}, 3, {"--port", oneSilent, "show"}, 3, runs);
  ReportPairs("check of " + std::to_string(ConsoleCount) + " consoles, " +
                  std::to_string(SilentCount) + " silent (real program)",
              "show of one silent console", someSilent, RatioTarget);

  for (auto& console : consoles) console->Stop();
  for (auto& console : silent) console->Stop();
  std::remove((folder + "/plan.conf").c_str());
  std::remove((folder + "/answering.conf").c_str());
  std::remove((folder + "/mixed.conf").c_str());
  rmdir(folder.c_str());
  return 0;
}
