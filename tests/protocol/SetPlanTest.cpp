// The commands set plans from what the console holds and what is asked for.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>

#include "protocol/SetPlan.h"
#include "protocol/SettingNames.h"

namespace {

// The stand-in's start state: channel 1 mic, 2 line, 3 and 9 digital, 4 and
// 10 analog, phone 1 on channel 3, phone 2 off, continuous, AutoCue off.
SettingValues StartState() {
  SettingValues console;
  const int items[] = {0, 1, 1, 0, 1, 0, 2, 0, 1, 1};
  for (Setting setting : AllSettings) console[setting] = items[static_cast<int>(setting)];
  console.inHand = 1660;
  return console;
}

std::vector<std::string> Texts(const SetPlan& plan) {
  std::vector<std::string> texts;
  for (const CommandStep& step : plan.Steps()) texts.push_back(step.text);
  return texts;
}

}  // namespace

// A channel that takes a digital input takes it from its partner: the
// partner's reset is a change of its own, right after the choice, and the
// read-back expects it; a partner already on analog is left alone.
TEST(SetPlanTest, PartnerResets) {
  using Change = std::vector<std::string>;  // name, old value, new value
  struct Case {
    const char* what;
    std::vector<std::pair<Setting, int>> console;  // on top of the start state
    std::vector<std::pair<Setting, int>> wanted;
    std::vector<std::string> texts;
    std::vector<Change> changes;
    std::vector<std::pair<Setting, std::optional<int>>> expected;
  } cases[] = {
      {"channel 3 takes Digital 1 from channel 9",
       {{Setting::Chan3AD, 0}},
       {{Setting::Chan3AD, 1}},
       {"AB 03B!", "AB 09A!"},
       {{"ch3", "analog", "digital"}, {"ch9", "digital", "analog"}},
       {{Setting::Chan3AD, 1}, {Setting::Chan9AD, 0}}},
      {"channel 10 takes Digital 2, which channel 4 does not have",
       {},
       {{Setting::Chan9AD, 0}, {Setting::Chan10AD, 1}},
       {"AB 09A!", "AB 10B!"},
       {{"ch9", "digital", "analog"}, {"ch10", "analog", "digital"}},
       {{Setting::Chan9AD, 0},
        {Setting::Chan10AD, 1},
        {Setting::Chan4AD, std::nullopt},
        {Setting::Chan3AD, std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingValues console = StartState();
    for (const auto& [setting, item] : c.console) console[setting] = item;
    SettingValues wanted;
    for (const auto& [setting, item] : c.wanted) wanted[setting] = item;
    const SetPlan plan = PlanSet(console, wanted);
    EXPECT_EQ(Texts(plan), c.texts);
    std::vector<Change> changes;
    for (const PlannedChange& change : plan.changes)
      changes.push_back({change.name, change.oldValue, change.newValue});
    EXPECT_EQ(changes, c.changes);
    for (const auto& [setting, item] : c.expected)
      EXPECT_EQ(plan.expected[setting], item) << NameOf(setting);
  }
}

TEST(SetPlanTest, NothingAskedForThatIsSetSendsNothing) {
  SettingValues wanted = StartState();
  SetPlan plan = PlanSet(StartState(), wanted);
  EXPECT_TRUE(plan.changes.empty());
  EXPECT_EQ(plan.expected.items, wanted.items);
  EXPECT_EQ(plan.expected.inHand, 1660);
}

TEST(SetPlanTest, TheInHandValueIsWrittenAndSaved) {
  SettingValues wanted;
  wanted.inHand = 0;
  SetPlan plan = PlanSet(StartState(), wanted);
  EXPECT_EQ(Texts(plan), (std::vector<std::string>{"WM 0330 0000!", "SV!"}));
}

TEST(SetPlanTest, EachChangeCarriesItsOwnCommandsAndValues) {
  SettingValues console = StartState();
  SettingValues wanted;
  wanted[Setting::Chan10AD] = 1;  // takes Digital 2 from nobody: channel 4 is analog
  wanted[Setting::Chan9AD] = 0;   // 3 and 9 both digital on the console
  wanted[Setting::Chan3AD] = 1;
  wanted[Setting::Phone1Chan] = 0;  // "Off": the register, a pause, the save
  wanted[Setting::Phone2Chan] = 4;  // channel 5: the register, then the command
  wanted.inHand = 2000;
  SetPlan plan = PlanSet(console, wanted);

  struct Expected {
    const char* name;
    const char* oldValue;
    const char* newValue;
    std::vector<std::string> texts;
    std::vector<int> pauses;
  };
  const Expected expected[] = {
      {"ch9", "digital", "analog", {"AB 09A!"}, {0}},
      {"ch10", "analog", "digital", {"AB 10B!"}, {0}},
      {"phone1", "ch3", "off", {"WM 0348 00FF!", "SV!"}, {0, 500}},
      {"phone2", "off", "ch5", {"WM 034A 0004!", "M2 05P!"}, {0, 0}},
      {"inhand", "1660", "2000", {"WM 0330 07D0!", "SV!"}, {0, 0}},
  };
  ASSERT_EQ(plan.changes.size(), std::size(expected));
  for (size_t i = 0; i < plan.changes.size(); ++i) {
    const PlannedChange& change = plan.changes[i];
    SCOPED_TRACE(change.name);
    EXPECT_EQ(change.name, expected[i].name);
    EXPECT_EQ(change.oldValue, expected[i].oldValue);
    EXPECT_EQ(change.newValue, expected[i].newValue);
    std::vector<std::string> texts;
    std::vector<int> pauses;
    for (const CommandStep& step : change.steps) {
      texts.push_back(step.text);
      pauses.push_back(step.pauseBeforeMs);
    }
    EXPECT_EQ(texts, expected[i].texts);
    EXPECT_EQ(pauses, expected[i].pauses);
  }
}
