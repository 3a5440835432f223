/*
 * Turns the gap between the console's values and the wanted ones into an ordered list of changes
 * with their commands. PlanSet walks the settings against a running copy of the console, Choose
 * records each change and updates that copy, and Steps joins the commands for sending.
 */
#include "protocol/SetPlan.h"

#include "protocol/Commands.h"
#include "protocol/RegisterMap.h"
#include "protocol/SettingNames.h"

namespace {

void Choose(Setting setting, int item, SettingValues* state, SetPlan* plan) {
  const std::vector<const char*>& names = ValueNamesOf(setting);
  plan->changes.push_back(
      {NameOf(setting), names[*(*state)[setting]], names[item], CommandsFor(setting, item)});
  (*state)[setting] = item;
  plan->expected[setting] = item;
}

}  // namespace

std::vector<CommandStep> SetPlan::Steps() const {
  std::vector<CommandStep> steps;
  for (const PlannedChange& change : changes)
    steps.insert(steps.end(), change.steps.begin(), change.steps.end());
  return steps;
}

SetPlan PlanSet(const SettingValues& console, const SettingValues& wanted) {
  SetPlan plan;
  SettingValues state = console;
  for (Setting setting : AllSettings) {
    const std::optional<int>& item = wanted[setting];
    if (!item) continue;
    // Recorded even when nothing is sent, so the read-back also checks values that were already in
    // place.
    plan.expected[setting] = item;
    // Tested against the running state, not the console: with ch9 digital, a request for
    // ch3=digital and ch9=analog resets ch9 right after ch3, so ch9 sends nothing at its own turn.
    if (state[setting] == item) continue;
    Choose(setting, *item, &state, &plan);
    std::optional<Setting> partner = PartnerToReset(setting, *item);
    if (partner && state[*partner] != 0) Choose(*partner, 0, &state, &plan);
  }
  if (wanted.inHand) {
    plan.expected.inHand = wanted.inHand;
    if (console.inHand != wanted.inHand)
      plan.changes.push_back(
          {InHandName,
           std::to_string(*console.inHand),
           std::to_string(*wanted.inHand),
           {{0, WriteRegisterCommand(InHandRegister, *wanted.inHand)}, {0, SaveCommand}}});
  }
  return plan;
}
