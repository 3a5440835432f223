/*
 * Works out the commands that bring the console to the wanted settings, and the values a read-back
 * should then show. Settings that are absent from the request are left alone unless a partner's
 * change resets them.
 */
#include "ctl/SetPlan.h"

#include "protocol/Commands.h"
#include "protocol/RegisterMap.h"

namespace {

void Choose(Setting setting, int item, SettingValues* state, SetPlan* plan) {
  for (const CommandStep& step : CommandsFor(setting, item)) plan->steps.push_back(step);
  (*state)[setting] = item;
  plan->expected[setting] = item;
}

}  // namespace

SetPlan PlanSet(const SettingValues& console, const SettingValues& wanted) {
  SetPlan plan;
  SettingValues state = console;
  for (Setting setting : AllSettings) {
    const std::optional<int>& item = wanted[setting];
    if (!item) continue;
    plan.expected[setting] = item;
    // Compared with the running state, not the console's first one, since an earlier choice may
    // have reset this setting already.
    if (state[setting] == item) continue;
    Choose(setting, *item, &state, &plan);
    std::optional<Setting> partner = PartnerToReset(setting, *item);
    if (partner && state[*partner] != 0) Choose(*partner, 0, &state, &plan);
  }
  if (wanted.inHand) {
    plan.expected.inHand = wanted.inHand;
    // The save command follows the register write, and both are left out when the value already
    // matches.
    if (console.inHand != wanted.inHand) {
      plan.steps.push_back({0, WriteRegisterCommand(InHandRegister, *wanted.inHand)});
      plan.steps.push_back({0, SaveCommand});
    }
  }
  return plan;
}
