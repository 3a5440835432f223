// What to send to bring the console from what it holds to what is asked
// for, by the window's rules. brennick-ctl's set and restore and the window's
// "Load Settings..." send exactly this plan.
#pragma once

#include <string>
#include <vector>

#include "protocol/SettingValues.h"
#include "protocol/Settings.h"

// One setting that the plan changes, with what it sends for it.
struct PlannedChange {
  std::string name;      // as files spell it: "ch3", "inhand"
  std::string oldValue;  // as files spell the values: "analog", "1660"
  std::string newValue;
  std::vector<CommandStep> steps;
};

struct SetPlan {
  // In the order they are sent.
  std::vector<PlannedChange> changes;
  // What the read-back must show: every value asked for, and every partner
  // that a digital choice put back on analog.
  SettingValues expected;

  // The commands of every change, in order, with the pauses the console needs.
  std::vector<CommandStep> Steps() const;
};

// Each setting asked for that differs from the console's sends what its
// group in the window sends when that item is clicked, in the window's order
// of settings; one already set sends nothing. A digital choice puts its
// partner back on analog when the partner is digital, as the window's
// partner reset does, right after it. The in-hand value goes out as "Set to
// Fader" sends it: the register write, then "SV!". `console` must hold every
// value.
SetPlan PlanSet(const SettingValues& console, const SettingValues& wanted);
