// set and restore: bringing the console to the settings asked for.
#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Journal.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "ctl/SettingFileInput.h"
#include "ctl/SettingReads.h"
#include "protocol/SetPlan.h"
#include "protocol/SettingFile.h"

namespace {

// Each change goes out whole and is then noted in the journal.
bool SendAll(const Invocation& invocation, ConsoleLine& line, const SetPlan& plan) {
  for (const PlannedChange& change : plan.changes) {
    std::string sent;
    for (const CommandStep& step : change.steps) {
      if (step.pauseBeforeMs > 0) Sleep(static_cast<DWORD>(step.pauseBeforeMs));
      if (!line.Send(step.text)) return false;
      sent += step.text;
    }
    JournalChange(invocation, change.name, change.oldValue, change.newValue, sent);
  }
  return true;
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
  if (!SendAll(invocation, *line, plan)) return PortFailed(*line);

  std::optional<SettingValues> after = ReadSettings(reader, &failure);
  if (!after) return NoAnswer(*line, "the console did not answer the read-back: " + failure);
  const std::string differences = Differences(plan.expected, *after);
  if (!differences.empty())
    return Complain(ExitDiffers, "the read-back differs from what was set: " + differences);
  Print(invocation.json ? SettingsJson(*after) : Changes(CompareSettings(*before, plan.expected)));
  return ExitDone;
}

}  // namespace

int RunSet(const Invocation& invocation) {
  std::vector<std::string> refusals;
  SettingValues wanted = ParseSettingArguments(invocation.operands, &refusals);
  if (!refusals.empty()) return RefuseAll(refusals);
  return Apply(invocation, wanted);
}

int RunRestore(const Invocation& invocation) {
  SettingValues wanted;
  if (int refused = ReadSettingFileAt(invocation.operands[0], &wanted)) return refused;
  return Apply(invocation, wanted);
}
