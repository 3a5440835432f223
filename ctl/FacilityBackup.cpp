// backup --facility: the settings of every console of a facility, each in a
// file of its own, read in parallel.
#include <chrono>
#include <filesystem>

#include "ctl/CheckReport.h"
#include "ctl/Commands.h"
#include "ctl/ConsoleCheck.h"
#include "ctl/ConsolePool.h"
#include "ctl/ExitCodes.h"
#include "ctl/FacilityInput.h"
#include "ctl/FacilityRun.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "ctl/StopSignals.h"
#include "ctl/TimeStamp.h"
#include "files/WholeFile.h"
#include "line/ConsoleLine.h"
#include "protocol/Printable.h"
#include "protocol/SettingFile.h"

namespace {

struct ConsoleRead {
  std::optional<SettingValues> values;
  ConsoleOutcome failure;
};

// How bad an exit status is: a console that cannot be reached is worse than
// a silent one, and both are worse than a file that cannot be written.
int Severity(int exitStatus) {
  switch (exitStatus) {
    case ExitPort:
      return 3;
    case ExitNoAnswer:
      return 2;
    case ExitUsage:
      return 1;
    default:
      return 0;
  }
}

int Worse(int a, int b) { return Severity(b) > Severity(a) ? b : a; }

// Writes the backup of one console that answered; the exit status of that.
int Save(const PlannedConsole& planned, const SettingValues& values, const std::string& folder) {
  const FacilityConsole& console = planned.console;
  const std::string who = console.name + " (" + Printable(console.port) + ")";
  const std::string path = (std::filesystem::path(folder) / (console.name + ".conf")).string();
  const std::string comment = "brennick-ctl backup of " + console.name + ", " +
                              Printable(PortWithDevice(console.port)) + " at " +
                              TimeStamp(std::chrono::system_clock::now());
  std::string error;
  if (!WriteWholeFile(path, FormatSettingFile(values, comment), &error))
    return Complain(ExitUsage,
                    who + ": not backed up: cannot write " + Printable(path) + ": " + error);
  for (const std::string& warning : SharedDigitalInputWarnings(values))
    Complain(ExitDone, who + ": warning: " + warning);
  return ExitDone;
}

int NotRead(const PlannedConsole& planned, const ConsoleOutcome& failure) {
  const std::string who = planned.console.name + " (" + Printable(planned.console.port) + ")";
  const int status = failure.state == ConsoleState::NoReply ? ExitNoAnswer : ExitPort;
  const std::string why = failure.state == ConsoleState::NoReply
                              ? "the console did not answer: " + failure.cause
                              : StateText(failure);
  return Complain(status, who + ": not backed up: " + why);
}

}  // namespace

int RunFacilityBackup(const Invocation& invocation) {
  const std::string& folder = invocation.operands[0];
  std::error_code unused;
  const std::filesystem::file_status status = std::filesystem::status(folder, unused);
  if (!std::filesystem::is_directory(status))
    return Complain(ExitUsage,
                    Printable(folder) +
                        (std::filesystem::exists(status) ? ": not a folder" : ": no such folder") +
                        "; no port was opened");
  std::vector<PlannedConsole> consoles;
  std::vector<std::string> refusals;
  if (!LoadFacility(invocation.facilityPath, &consoles, &refusals)) return RefuseFacility(refusals);
  for (const std::string& problem : PortsConfProblemsFor(PortsOf(consoles)))
    Complain(ExitDone, problem);

  std::vector<ConsoleRead> reads(consoles.size());
  ConsolePool pool(consoles.size(), static_cast<size_t>(invocation.jobs), [&](size_t i) {
    reads[i].values = ReadConsoleSettings(consoles[i].console.port, &reads[i].failure);
  });
  // The main thread alone writes the files and the messages, in the file's
  // order.
  int worst = ExitDone;
  for (size_t i = 0; i < consoles.size(); ++i) {
    if (!pool.WaitFor(i, ConsolePool::Clock::time_point::max())) return EndRun(pool, StopStatus());
    const int status = reads[i].values ? Save(consoles[i], *reads[i].values, folder)
                                       : NotRead(consoles[i], reads[i].failure);
    worst = Worse(worst, status);
  }
  return EndRun(pool, worst);
}
