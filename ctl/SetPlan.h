// What brennick-ctl sends to bring the console from what it read to what was
// asked for, by the window's rules.
#pragma once

#include <vector>

#include "ctl/SettingValues.h"
#include "protocol/Settings.h"

struct SetPlan {
  // The commands, in order, with the pauses the console needs.
  std::vector<CommandStep> steps;
  // What the read-back must show: every value asked for, and every partner
  // that a digital choice put back on analog.
  SettingValues expected;
};

// Each setting asked for that differs from the console's sends what its
// group in the window sends when that item is clicked, in the window's order
// of settings; one already set sends nothing. A digital choice puts its
// partner back on analog when the partner is digital, as the window's
// partner reset does. The in-hand value goes out as "Set to Fader" sends it:
// the register write, then "SV!". `console` must hold every value.
SetPlan PlanSet(const SettingValues& console, const SettingValues& wanted);
