// Setting files and arguments: what is read, what is refused, what a backup
// writes.
#include <gtest/gtest.h>

#include "protocol/SettingFile.h"

TEST(SettingFileTest, ReadsBlanksCommentsLineEndsAndAByteOrderMark) {
  std::vector<std::string> refusals;
  SettingValues values = ParseSettingFile(
      "\xEF\xBB\xBF# studio 3, before the show\r\n"
      "ch1 = line\r\n"
      "\tphone2=ch10   # the producer\n"
      "\n"
      "   # nothing here\n"
      "ch10=digital\n"
      "inhand=0\n"
      "autocue=off",
      "studio3.conf", &refusals);
  EXPECT_TRUE(refusals.empty()) << ::testing::PrintToString(refusals);
  EXPECT_EQ(values[Setting::Chan1Mic], 1);
  EXPECT_EQ(values[Setting::Phone2Chan], 9);
  EXPECT_EQ(values[Setting::Chan10AD], 1);
  EXPECT_EQ(values[Setting::AutoCue], 1);
  EXPECT_EQ(values.inHand, 0);
  EXPECT_FALSE(values[Setting::Chan2Mic]) << "what the file does not name is not asked for";
  EXPECT_FALSE(values[Setting::Tally]);
}

TEST(SettingFileTest, EachPairMayHaveItsDigitalInputOnOneChannel) {
  std::vector<std::string> refusals;
  SettingValues values =
      ParseSettingFile("ch3=digital\nch9=analog\nch4=analog\nch10=digital\n", "f", &refusals);
  EXPECT_TRUE(refusals.empty()) << ::testing::PrintToString(refusals);
  EXPECT_EQ(values[Setting::Chan3AD], 1);
  EXPECT_EQ(values[Setting::Chan9AD], 0);
}

TEST(SettingFileTest, ABackupWritesAllElevenInTheirOrderAndReadsBackAsItWas) {
  SettingValues values;
  const int items[] = {0, 1, 1, 0, 0, 1, 4, 0, 1, 0};
  for (Setting setting : AllSettings) values[setting] = items[static_cast<int>(setting)];
  values.inHand = 65535;
  const std::string text = FormatSettingFile(values, "backup of COM1");
  EXPECT_EQ(text,
            "# backup of COM1\n"
            "ch1=mic\nch2=line\nch3=digital\nch4=analog\nch9=analog\nch10=digital\n"
            "phone1=ch5\nphone2=off\ntally=continuous\nautocue=on\ninhand=65535\n");
  std::vector<std::string> refusals;
  SettingValues read = ParseSettingFile(text, "f", &refusals);
  EXPECT_TRUE(refusals.empty());
  EXPECT_EQ(read.items, values.items);
  EXPECT_EQ(read.inHand, values.inHand);
}

TEST(SettingFileTest, ArgumentsAreOneSettingEach) {
  std::vector<std::string> refusals;
  SettingValues values = ParseSettingArguments({"tally=pulsed", " ch2 = mic "}, &refusals);
  EXPECT_TRUE(refusals.empty());
  EXPECT_EQ(values[Setting::Tally], 0);
  EXPECT_EQ(values[Setting::Chan2Mic], 0);
  ParseSettingArguments({"tally=pulsed\nch1=mic", "", "inhand=00012x"}, &refusals);
  ASSERT_EQ(refusals.size(), 3u);
  EXPECT_EQ(refusals[0].rfind("argument 1: expected name=value, not 'tally=pulsed\\x0Ach1=mic'", 0),
            0u)
      << refusals[0];
  EXPECT_EQ(refusals[1].rfind("argument 2: ", 0), 0u);
  EXPECT_EQ(refusals[2], "argument 3: bad value '00012x' for inhand (0 to 65535)");
}
