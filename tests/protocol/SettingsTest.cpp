// The settings table: register values read back as items, and the commands
// each item sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/RegisterMap.h"
#include "protocol/Settings.h"

namespace {

// Checks the settings table in both directions: ItemFromRegister turns a register value into an
// item, and CommandsFor turns an item into the commands that set it. Texts reduces the steps to
// their text, so the pauses are checked in a test of their own. The last tests cover which channel
// gives up a digital input and which settings share a register.
std::vector<std::string> Texts(const std::vector<CommandStep>& steps) {
  std::vector<std::string> texts;
  for (const CommandStep& step : steps) texts.push_back(step.text);
  return texts;
}

}  // namespace

TEST(SettingsTest, RegisterValuesReadBackAsItems) {
  // A set bit means mic, item 0, for the first two channels, and item 1 for the other switches:
  // digital, continuous, AutoCue off. 0xFFFE and 0xDFFF set every bit but the one asked about. The
  // phone registers hold a number instead: 1 and 9 are the items themselves, 10 reads as item 9
  // too, and 11 and 255 read as off.
  struct Case {
    Setting setting;
    int value, item;
  } cases[] = {
      {Setting::Chan1Mic, 0x0001, 0}, {Setting::Chan2Mic, 0x0001, 1},
      {Setting::Chan1Mic, 0xFFFE, 1}, {Setting::Chan2Mic, 0x0002, 0},
      {Setting::Chan3AD, 0x0104, 1},  {Setting::Chan9AD, 0x0104, 1},
      {Setting::Chan4AD, 0x0104, 0},  {Setting::Chan10AD, 0x0200, 1},
      {Setting::Chan4AD, 0x0008, 1},  {Setting::Phone1Chan, 0, 0},
      {Setting::Phone1Chan, 1, 1},    {Setting::Phone1Chan, 9, 9},
      {Setting::Phone2Chan, 10, 9},   {Setting::Phone2Chan, 11, 0},
      {Setting::Phone2Chan, 255, 0},  {Setting::Tally, 0x2000, 1},
      {Setting::Tally, 0xDFFF, 0},    {Setting::AutoCue, 0x0004, 1},
      {Setting::AutoCue, 0x0000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ItemFromRegister(c.setting, c.value), c.item)
        << InfoOf(c.setting).caption << " " << c.value;
}

TEST(SettingsTest, EveryItemSendsItsCommands) {
  // A phone's item is one less than its channel: item 2 sends 03 in the command but 0002 to the
  // register. Phone 2 writes its register before the command, and off writes 00FF and saves
  // instead of sending a channel.
  struct Case {
    Setting setting;
    int item;
    std::vector<std::string> sent;
  } cases[] = {
      {Setting::Chan1Mic, 0, {"MC 1+!"}},
      {Setting::Chan1Mic, 1, {"MC 1-!"}},
      {Setting::Chan2Mic, 0, {"MC 2+!"}},
      {Setting::Chan2Mic, 1, {"MC 2-!"}},
      {Setting::Chan3AD, 0, {"AB 03A!"}},
      {Setting::Chan3AD, 1, {"AB 03B!"}},
      {Setting::Chan4AD, 1, {"AB 04B!"}},
      {Setting::Chan9AD, 0, {"AB 09A!"}},
      {Setting::Chan10AD, 1, {"AB 10B!"}},
      {Setting::Chan10AD, 0, {"AB 10A!"}},
      {Setting::Phone1Chan, 2, {"M1 03P!"}},
      {Setting::Phone1Chan, 9, {"M1 10P!"}},
      {Setting::Phone1Chan, 0, {"WM 0348 00FF!", "SV!"}},
      {Setting::Phone2Chan, 2, {"WM 034A 0002!", "M2 03P!"}},
      {Setting::Phone2Chan, 4, {"WM 034A 0004!", "M2 05P!"}},
      {Setting::Phone2Chan, 0, {"WM 034A 00FF!", "SV!"}},
      {Setting::Tally, 0, {"TC -!"}},
      {Setting::Tally, 1, {"TC +!"}},
      {Setting::AutoCue, 0, {"AQ +!"}},
      {Setting::AutoCue, 1, {"AQ -!"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Texts(CommandsFor(c.setting, c.item)), c.sent)
        << InfoOf(c.setting).caption << " item " << c.item;
}

TEST(SettingsTest, OnlyPhoneOffPausesBeforeItsSave) {
  for (Setting phone : {Setting::Phone1Chan, Setting::Phone2Chan}) {
    std::vector<CommandStep> off = CommandsFor(phone, 0);
    // A wrong count stops the test here, since off[1] below needs a second step.
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(off[0].pauseBeforeMs, 0);
    EXPECT_EQ(off[1].pauseBeforeMs, 500);
  }
  // Item 0 is left out because for the phones it is off, which does pause.
  for (Setting setting : AllSettings)
    for (int item = 1; item < static_cast<int>(InfoOf(setting).items.size()); ++item)
      for (const CommandStep& step : CommandsFor(setting, item)) EXPECT_EQ(step.pauseBeforeMs, 0);
}

TEST(SettingsTest, DigitalChoicesResetTheirPartnerOnly) {
  EXPECT_EQ(PartnerToReset(Setting::Chan3AD, 1), Setting::Chan9AD);
  EXPECT_EQ(PartnerToReset(Setting::Chan9AD, 1), Setting::Chan3AD);
  EXPECT_EQ(PartnerToReset(Setting::Chan4AD, 1), Setting::Chan10AD);
  EXPECT_EQ(PartnerToReset(Setting::Chan10AD, 1), Setting::Chan4AD);
  // Going to analog takes nothing from the partner, so there is nothing to reset.
  EXPECT_EQ(PartnerToReset(Setting::Chan3AD, 0), std::nullopt);
  for (Setting other : {Setting::Chan1Mic, Setting::Phone1Chan, Setting::Tally})
    EXPECT_EQ(PartnerToReset(other, 1), std::nullopt);
}

TEST(SettingsTest, RegistersInReadBackOrderWithTheirSettings) {
  // Each register comes once, though the first two hold several settings.
  EXPECT_EQ(SettingRegisters(), (std::vector<int>{MicRegister, InputRegister, Phone1Register,
                                                  Phone2Register, TallyRegister, AutoCueRegister}));
  EXPECT_EQ(SettingsIn(MicRegister), (std::vector<Setting>{Setting::Chan1Mic, Setting::Chan2Mic}));
  EXPECT_EQ(SettingsIn(InputRegister), (std::vector<Setting>{Setting::Chan3AD, Setting::Chan4AD,
                                                             Setting::Chan9AD, Setting::Chan10AD}));
  EXPECT_EQ(SettingsIn(AutoCueRegister), (std::vector<Setting>{Setting::AutoCue}));
  // The in-hand value is a number and not a choice of items, so no setting is listed under its
  // register.
  EXPECT_TRUE(SettingsIn(InHandRegister).empty());
}
