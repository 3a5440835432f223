// The commands set plans from what the console holds and what is asked for.
#include <gtest/gtest.h>

#include "ctl/SetPlan.h"

namespace {

// The stand-in's start state: channel 1 mic, 2 line, 3 and 9 digital, 4 and
// 10 analog, phone 1 on channel 3, phone 2 off, continuous, AutoCue off.
SettingValues StartState() {
  SettingValues console;
  const int items[] = {0, 1, 1, 0, 1, 0, 2, 0, 1, 1};
  // The array is indexed by the number behind each Setting, so its items must stand in the enum's
  // order, with one for each of AllSettings; a setting numbered 10 or above would read past the
  // end.
  for (Setting setting : AllSettings) console[setting] = items[static_cast<int>(setting)];
  console.inHand = 1660;
  return console;
}

std::vector<std::string> Texts(const SetPlan& plan) {
  std::vector<std::string> texts;
  for (const CommandStep& step : plan.steps) texts.push_back(step.text);
  return texts;
}

}  // namespace

TEST(SetPlanTest, APartnerResetIsExpectedInTheReadBack) {
  SettingValues wanted;
  wanted[Setting::Chan9AD] = 0;
  wanted[Setting::Chan10AD] = 1;
  SetPlan plan = PlanSet(StartState(), wanted);
  EXPECT_EQ(Texts(plan), (std::vector<std::string>{"AB 09A!", "AB 10B!"}));
  EXPECT_EQ(plan.expected[Setting::Chan9AD], 0);
  EXPECT_EQ(plan.expected[Setting::Chan10AD], 1);
  EXPECT_FALSE(plan.expected[Setting::Chan4AD]) << "channel 10's partner, already analog";
  EXPECT_FALSE(plan.expected[Setting::Chan3AD]) << "not asked for, not touched";
}

TEST(SetPlanTest, ADigitalChoicePutsADigitalPartnerBackOnAnalog) {
  SettingValues console = StartState();
  // The start state has channels 3 and 9 both on digital, so 3 goes to analog first to leave a
  // change to plan. Moving it from 0 to 1 then resets 9 as well, though only 3 was asked for.
  console[Setting::Chan3AD] = 0;
  SettingValues wanted;
  wanted[Setting::Chan3AD] = 1;
  SetPlan plan = PlanSet(console, wanted);
  EXPECT_EQ(Texts(plan), (std::vector<std::string>{"AB 03B!", "AB 09A!"}));
  EXPECT_EQ(plan.expected[Setting::Chan9AD], 0);
}

TEST(SetPlanTest, NothingAskedForThatIsSetSendsNothing) {
  SettingValues wanted = StartState();
  SetPlan plan = PlanSet(StartState(), wanted);
  EXPECT_TRUE(plan.steps.empty());
  // A setting that needs no command is still expected, so the read-back covers all that was asked
  // for.
  EXPECT_EQ(plan.expected.items, wanted.items);
  EXPECT_EQ(plan.expected.inHand, 1660);
}

TEST(SetPlanTest, TheInHandValueIsWrittenAndSaved) {
  SettingValues wanted;
  // Zero is a value to write, not a sign that nothing was asked for: 1660 gives way to 0000.
  wanted.inHand = 0;
  SetPlan plan = PlanSet(StartState(), wanted);
  EXPECT_EQ(Texts(plan), (std::vector<std::string>{"WM 0330 0000!", "SV!"}));
}
