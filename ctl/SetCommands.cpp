// set and restore: bringing the console to the settings asked for.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Printable.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "ctl/SetPlan.h"
#include "ctl/SettingFile.h"
#include "ctl/SettingNames.h"
#include "ctl/SettingReads.h"

namespace {

int RefuseAll(const std::vector<std::string>& refusals) {
  for (const std::string& refusal : refusals) Complain(ExitUsage, refusal);
  return Complain(ExitUsage, "nothing was sent");
}

// "ch3: analog -> digital" for each value that the plan changes.
std::string Changes(const SettingValues& before, const SettingValues& after) {
  std::string text;
  for (Setting setting : AllSettings) {
    if (!after[setting] || after[setting] == before[setting]) continue;
    const std::vector<const char*>& names = ValueNamesOf(setting);
    text += std::string(NameOf(setting)) + ": " + names[*before[setting]] + " -> " +
            names[*after[setting]] + "\n";
  }
  if (after.inHand && after.inHand != before.inHand)
    text += std::string(InHandName) + ": " + std::to_string(*before.inHand) + " -> " +
            std::to_string(*after.inHand) + "\n";
  return text;
}

bool SendAll(ConsoleLine& line, const std::vector<CommandStep>& steps) {
  for (const CommandStep& step : steps) {
    if (step.pauseBeforeMs > 0) Sleep(static_cast<DWORD>(step.pauseBeforeMs));
    if (!line.Send(step.text)) return false;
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
  if (!before)
    return NoAnswer(*line, "the console did not answer, nothing was sent: " + failure);

  SetPlan plan = PlanSet(*before, wanted);
  if (!SendAll(*line, plan.steps))
    return PortFailed(*line);

  std::optional<SettingValues> after = ReadSettings(reader, &failure);
  if (!after) return NoAnswer(*line, "the console did not answer the read-back: " + failure);
  const std::string differences = Differences(plan.expected, *after);
  if (!differences.empty())
    return Complain(ExitDiffers, "the read-back differs from what was set: " + differences);
  Print(invocation.json ? SettingsJson(*after) : Changes(*before, plan.expected));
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
  const std::string& path = invocation.operands[0];
  std::ifstream file(path, std::ios::binary);
  std::error_code unused;
  if (!file || std::filesystem::is_directory(path, unused))
    return Complain(ExitUsage, "cannot read " + Printable(path) + ", nothing was sent");
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> refusals;
  SettingValues wanted = ParseSettingFile(text, path, &refusals);
  if (!refusals.empty()) return RefuseAll(refusals);
  return Apply(invocation, wanted);
}
