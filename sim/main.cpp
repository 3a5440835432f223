// brennick-console-sim: the stand-in console on a new pseudo-terminal, until
// SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <string>

#include "sim/ConsoleSim.h"
#include "sim/SimFlags.h"

int main(int argc, char** argv) {
  sim::SimOptions options;
  std::string error;
  switch (sim::ParseSimFlags(argc, argv, &options, &error)) {
    case sim::FlagsResult::kHelp:
      std::fputs(sim::SimUsage(), stdout);
      return 0;
    case sim::FlagsResult::kError:
      std::fprintf(stderr, "brennick-console-sim: %s\n\n%s", error.c_str(), sim::SimUsage());
      return 2;
    case sim::FlagsResult::kRun:
      break;
  }
  options.report = [](const std::string& what) {
    std::fprintf(stderr, "brennick-console-sim: %s\n", what.c_str());
  };

  // The signals are blocked before the serving thread starts, so that it
  // inherits the mask and only the wait below ever takes them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // A log reader that goes away must not kill the console.
  std::signal(SIGPIPE, SIG_IGN);

  sim::ConsoleSim console(options);
  if (!console.Start()) {
    std::fprintf(stderr, "brennick-console-sim: %s\n", console.LastError().c_str());
    return 1;
  }
  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  console.Stop();
  return 0;
}
