// check: every console of a facility against its plan, in parallel.
#include "ctl/CheckReport.h"
#include "ctl/Commands.h"
#include "ctl/ConsolePool.h"
#include "ctl/ExitCodes.h"
#include "ctl/FacilityInput.h"
#include "ctl/FacilityRun.h"
#include "ctl/PluginReport.h"
#include "ctl/Session.h"
#include "ctl/StopSignals.h"
#include "protocol/RefusalSummary.h"

namespace {

using Clock = ConsolePool::Clock;

// A line's wait for bytes lasts up to 100 ms before it looks at a stop
// request; closing the port takes a moment more.
const std::chrono::milliseconds PortClosingTime(200);

// Rows as the consoles are done, each in the file's order: a slow console
// holds back only the rows below it.
int PrintRows(const std::vector<PlannedConsole>& consoles,
              const std::vector<ConsoleOutcome>& outcomes, ConsolePool& pool, bool json) {
  const RowWidths widths = WidthsOf(consoles);
  bool written = true;
  for (size_t i = 0; i < consoles.size(); ++i) {
    if (!pool.WaitFor(i, Clock::time_point::max())) return EndRun(pool, StopStatus());
    if (!json) written = Print(CheckRow(consoles[i].console, outcomes[i], widths)) && written;
  }
  if (json) written = Print(CheckJson(consoles, outcomes));
  // Rows that could not be written leave the check unreported.
  return EndRun(pool, written ? CheckExitCode(outcomes) : ExitOutput);
}

// The plugin's one report once all are done or the time is up; consoles not
// done by then count as timed out.
int PrintPluginReport(const std::vector<PlannedConsole>& consoles,
                      const std::vector<ConsoleOutcome>& outcomes, ConsolePool& pool,
                      Clock::time_point deadline, const std::vector<std::string>& notes) {
  for (size_t i = 0; i < consoles.size(); ++i)
    if (!pool.WaitFor(i, deadline)) break;
  // A stop requested before the run's own is a signal's: the monitoring
  // system that sent it, at its own time-out, reads the words and UNKNOWN.
  if (StopRequested()) {
    Print(PluginUnknownOutput(
        {std::string("stopped by ") + StopSignalName() + " before every console was checked"}));
    return EndRun(pool, PluginUnknown);
  }
  RequestStop();
  // What a thread writes after the deadline is not read: its console has
  // timed out.
  std::vector<ConsoleOutcome> reported(consoles.size());
  for (size_t i = 0; i < consoles.size(); ++i)
    if (pool.Done(i)) reported[i] = outcomes[i];
  // A report that could not be written leaves the facility's state unknown.
  if (!Print(PluginOutput(consoles, reported, notes))) return EndRun(pool, PluginUnknown);
  return EndRun(pool, FacilityStatus(reported));
}

}  // namespace

int RunCheck(const Invocation& invocation) {
  // The plugin's time bounds the whole run: the checks still going stop this
  // much earlier, for their threads to leave their waits and close the ports.
  const Clock::time_point deadline =
      Clock::now() + std::chrono::seconds(invocation.timeoutSeconds) - PortClosingTime;
  std::vector<PlannedConsole> consoles;
  std::vector<std::string> refusals;
  if (!LoadFacility(invocation.operands[0], &consoles, &refusals)) {
    if (!invocation.plugin) return RefuseFacility(refusals);
    Print(PluginUnknownOutput(RefusalSummary(refusals)));
    return PluginUnknown;
  }
  // A monitoring system may read standard error as the output's first
  // line: the plugin tells the unusable lines of ports.conf after its own.
  const std::vector<std::string> problems = PortsConfProblemsFor(PortsOf(consoles));
  if (!invocation.plugin)
    for (const std::string& problem : problems) Complain(ExitDone, problem);
  std::vector<ConsoleOutcome> outcomes(consoles.size());
  ConsolePool pool(consoles.size(), static_cast<size_t>(invocation.jobs), [&](size_t i) {
    outcomes[i] = CheckConsole(consoles[i].console.port, consoles[i].plan);
  });
  if (invocation.plugin) return PrintPluginReport(consoles, outcomes, pool, deadline, problems);
  return PrintRows(consoles, outcomes, pool, invocation.json);
}
