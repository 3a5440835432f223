// brennick-ctl: the mixing console from a shell.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ctl/Arguments.h"
#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Locale.h"
#include "ctl/PluginReport.h"
#include "ctl/Session.h"
#include "ctl/StopSignals.h"
#include "ctl/ThreadHeaps.h"
#include "protocol/Printable.h"

namespace {

int Run(const Invocation& invocation) {
  const std::string& command = invocation.command;
  if (command == "show") return RunShow(invocation);
  if (command == "backup")
    return invocation.facilityPath.empty() ? RunBackup(invocation) : RunFacilityBackup(invocation);
  if (command == "set") return RunSet(invocation);
  if (command == "restore") return RunRestore(invocation);
  if (command == "diff") return RunDiff(invocation);
  if (command == "fader") return RunFader(invocation);
  if (command == "send") return RunSend(invocation);
  if (command == "journal") return RunJournal(invocation);
  if (command == "check") return RunCheck(invocation);
  return RunMonitor(invocation);
}

// --help and --version end a plugin's run as UNKNOWN, as the monitoring
// conventions have it: no state was checked.
int Answered(bool printed, bool plugin) {
  if (plugin) return PluginUnknown;
  return printed ? ExitDone : ExitOutput;
}

}  // namespace

int main(int argc, char** argv) {
  PrintUtf8(LocaleTakesUtf8());
  const std::vector<std::string> arguments = ProgramArguments(argc, argv);
  const bool plugin = IsPluginRun(arguments);
  Invocation invocation;
  std::string error;
  switch (ParseArguments(arguments, &invocation, &error)) {
    case ArgumentsResult::Help:
      return Answered(Print(Usage), plugin);
    case ArgumentsResult::Version:
      return Answered(Print(VersionLine), plugin);
    case ArgumentsResult::Refused:
      // A monitoring system reads a refused command line of its plugin as
      // UNKNOWN, whether or not it could be told why.
      if (plugin) {
        Print(PluginUnknownOutput({error}));
        return PluginUnknown;
      }
      Complain(ExitUsage, error);
      std::fputs(Usage, stderr);
      return ExitUsage;
    case ArgumentsResult::Run:
      break;
  }
  CatchStopSignals();
  ShareOneHeap();
  const int status = Run(invocation);
  if (!StopRequested()) return status;
  // The command has closed its port. An open that a stop abandoned may still
  // hang on a thread of its own: the program ends without waiting for it,
  // with the status of the signal, or its own when its time ran out. A
  // plugin's status is always its own: the monitoring system reads no other.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(StopSignalled() && !invocation.plugin ? StopStatus() : status);
}
