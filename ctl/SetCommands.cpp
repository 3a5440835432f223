// set and restore: bringing the console to the settings asked for.
#include <chrono>
#include <thread>

#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Journal.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "ctl/SettingFileInput.h"
#include "ctl/SettingReads.h"
#include "ctl/StopSignals.h"
#include "protocol/SetPlan.h"
#include "protocol/SettingFile.h"

namespace {

const std::chrono::milliseconds StopCheckInterval(20);

// A pause between two commands, cut short by a stop request.
void Pause(int milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!StopRequested() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(StopCheckInterval);
}

// Sends the changes in order and notes each in the journal once its commands
// have gone out. A stop request lets the command in flight go out whole (its
// write limit bounds that) and sends no other: half a command would reach the
// console as a wrong one. What went out of a change cut short is noted too.
// The number of commands sent whole.
size_t SendAll(const Invocation& invocation, ConsoleLine& line, const SetPlan& plan) {
  size_t sent = 0;
  for (const PlannedChange& change : plan.changes) {
    std::string text;
    bool whole = true;
    for (const CommandStep& step : change.steps) {
      if (step.pauseBeforeMs > 0) Pause(step.pauseBeforeMs);
      if (StopRequested() || !line.Send(step.text, ConsoleLine::OnStop::Finish)) {
        whole = false;
        break;
      }
      ++sent;
      text += step.text;
    }
    if (!text.empty())
      JournalChange(invocation, change.name, change.oldValue, change.newValue, text);
    if (!whole) break;
  }
  return sent;
}

int StoppedPartway(size_t sent, size_t planned) {
  Complain(StopStatus(), "stopped after " + std::to_string(sent) + " of " +
                             std::to_string(planned) +
                             " commands: the console may be set only in part; show reads it");
  return StopStatus();
}

// Every request has been checked: reads the console, sends what differs,
// reads back and compares.
int Apply(const Invocation& invocation, const SettingValues& wanted) {
  std::unique_ptr<ConsoleLine> line = OpenLine(invocation);
  if (!line) return ExitPort;
  RegisterReader reader(*line);
  std::string failure;
  std::optional<SettingValues> before = ReadSettings(reader, &failure);
  if (!before) return NoAnswer(*line, "the console did not answer, nothing was sent: " + failure);

  SetPlan plan = PlanSet(*before, wanted);
  const size_t planned = plan.Steps().size();
  const size_t sent = SendAll(invocation, *line, plan);
  if (sent < planned) return StopRequested() ? StoppedPartway(sent, planned) : PortFailed(*line);

  std::optional<SettingValues> after = ReadSettings(reader, &failure);
  if (!after) return NoAnswer(*line, "the console did not answer the read-back: " + failure);
  const std::string differences = Differences(plan.expected, *after);
  if (!differences.empty())
    return Complain(ExitDiffers, "the read-back differs from what was set: " + differences);
  if (!Print(invocation.json ? SettingsJson(*after)
                             : Changes(CompareSettings(*before, plan.expected))))
    return ExitOutput;
  return ExitDone;
}

}  // namespace

int RunSet(const Invocation& invocation) {
  RefusalList refusals;
  SettingValues wanted = ParseSettingArguments(invocation.operands, &refusals);
  if (!refusals.Empty()) return RefuseAll(refusals);
  return Apply(invocation, wanted);
}

int RunRestore(const Invocation& invocation) {
  SettingValues wanted;
  if (int refused = ReadSettingFileAt(invocation.operands[0], &wanted)) return refused;
  return Apply(invocation, wanted);
}
