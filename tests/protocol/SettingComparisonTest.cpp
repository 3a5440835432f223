// The console compared with a setting file: one row for each setting the
// file gives otherwise, in the window's words and in the file's.
#include <gtest/gtest.h>

#include "protocol/SettingComparison.h"

namespace {

// Channel 1 mic, 2 line, 3 and 9 digital, 4 and 10 analog, phone 1 on
// channel 3, phone 2 off, continuous, AutoCue off, in-hand 1660.
SettingValues Console() {
  SettingValues console;
  const int items[] = {0, 1, 1, 0, 1, 0, 2, 0, 1, 1};
  for (Setting setting : AllSettings) console[setting] = items[static_cast<int>(setting)];
  console.inHand = 1660;
  return console;
}

std::vector<std::string> Row(const SettingDifference& d) {
  return {d.name, d.caption, d.consoleValue, d.fileValue, d.consoleText, d.fileText};
}

}  // namespace

TEST(SettingComparisonTest, TheSameValuesGiveNoRows) {
  EXPECT_TRUE(CompareSettings(Console(), Console()).empty());
  EXPECT_TRUE(CompareSettings(Console(), SettingValues{}).empty())
      << "a file that gives nothing differs in nothing";
}

TEST(SettingComparisonTest, EachDifferingSettingIsOneRowInTheWindowsOrder) {
  SettingValues file = Console();
  file.inHand = 2000;
  file[Setting::AutoCue] = 0;
  file[Setting::Phone1Chan] = 9;
  file[Setting::Chan2Mic] = 0;
  file[Setting::Chan9AD] = 0;
  const std::vector<std::vector<std::string>> expected = {
      {"ch2", "Channel 2", "line", "mic", "Line", "Mic"},
      {"ch9", "Channel 9", "digital", "analog", "Digital 1", "Analog"},
      {"phone1", "Phone 1", "ch3", "ch10", "CH 3", "CH 10"},
      {"autocue", "AutoCue", "off", "on", "Off", "On"},
      {"inhand", "In-hand", "1660", "2000", "1660 (fader position 32000)",
       "2000 (fader position 34304)"},
  };
  std::vector<std::vector<std::string>> rows;
  for (const SettingDifference& difference : CompareSettings(Console(), file))
    rows.push_back(Row(difference));
  EXPECT_EQ(rows, expected);
}

TEST(SettingComparisonTest, OnlyWhatTheFileGivesIsCompared) {
  SettingValues file;
  file[Setting::Chan4AD] = 1;
  file[Setting::Tally] = 1;  // as the console has it
  std::vector<SettingDifference> differences = CompareSettings(Console(), file);
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(Row(differences[0]), (std::vector<std::string>{"ch4", "Channel 4", "analog", "digital",
                                                           "Analog", "Digital 2"}));
}
