// Setting files and arguments: what is read, what is refused, what a backup
// writes.
#include <gtest/gtest.h>

#include "protocol/SettingFile.h"

// Feeds setting files and arguments to the parsers and checks the values and refusals that come
// back. Refusals gather in a RefusalList the caller passes in, which counts them all but keeps the
// text of the first ten. Choices are read as item numbers, and a setting that was not named stays
// without a value, which is not the same as item 0. What FormatSettingFile writes,
// ParseSettingFile has to turn back into the same values.
TEST(SettingFileTest, ReadsBlanksCommentsLineEndsAndAByteOrderMark) {
  RefusalList refusals;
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
  EXPECT_TRUE(refusals.Empty()) << ::testing::PrintToString(refusals.First());
  EXPECT_EQ(values[Setting::Chan1Mic], 1);
  // Item 0 is off and item n is channel n + 1, so ch10 is item 9.
  EXPECT_EQ(values[Setting::Phone2Chan], 9);
  EXPECT_EQ(values[Setting::Chan10AD], 1);
  // For AutoCue item 0 is on and item 1 is off.
  EXPECT_EQ(values[Setting::AutoCue], 1);
  EXPECT_EQ(values.inHand, 0);
  EXPECT_FALSE(values[Setting::Chan2Mic]) << "what the file does not name is not asked for";
  EXPECT_FALSE(values[Setting::Tally]);
}

TEST(SettingFileTest, EachPairMayHaveItsDigitalInputOnOneChannel) {
  RefusalList refusals;
  SettingValues values =
      ParseSettingFile("ch3=digital\nch9=analog\nch4=analog\nch10=digital\n", "f", &refusals);
  EXPECT_TRUE(refusals.Empty()) << ::testing::PrintToString(refusals.First());
  EXPECT_EQ(values[Setting::Chan3AD], 1);
  EXPECT_EQ(values[Setting::Chan9AD], 0);
}

TEST(SettingFileTest, ABackupWritesAllElevenInTheirOrderAndReadsBackAsItWas) {
  SettingValues values;
  // Indexed by the setting's number: phone 1 has item 4, written as ch5, and AutoCue has item 0,
  // written as on.
  const int items[] = {0, 1, 1, 0, 0, 1, 4, 0, 1, 0};
  for (Setting setting : AllSettings) values[setting] = items[static_cast<int>(setting)];
  values.inHand = 65535;
  const std::string text = FormatSettingFile(values, "backup of COM1");
  EXPECT_EQ(text,
            "# backup of COM1\n"
            "ch1=mic\nch2=line\nch3=digital\nch4=analog\nch9=analog\nch10=digital\n"
            "phone1=ch5\nphone2=off\ntally=continuous\nautocue=on\ninhand=65535\n");
  RefusalList refusals;
  SettingValues read = ParseSettingFile(text, "f", &refusals);
  EXPECT_TRUE(refusals.Empty());
  EXPECT_EQ(read.items, values.items);
  EXPECT_EQ(read.inHand, values.inHand);
}

TEST(SettingFileTest, ArgumentsAreOneSettingEach) {
  RefusalList refusals;
  SettingValues values = ParseSettingArguments({"tally=pulsed", " ch2 = mic "}, &refusals);
  EXPECT_TRUE(refusals.Empty());
  EXPECT_EQ(values[Setting::Tally], 0);
  EXPECT_EQ(values[Setting::Chan2Mic], 0);
  // The list is still empty here, so the three refusals below all come from this call. A line end
  // within an argument does not start a second setting; the message shows it as \x0A.
  ParseSettingArguments({"tally=pulsed\nch1=mic", "", "inhand=00012x"}, &refusals);
  const std::vector<std::string>& told = refusals.First();
  ASSERT_EQ(told.size(), 3u);
  // Searching back from position 0 asks only whether the message starts with this text.
  EXPECT_EQ(told[0].rfind("argument 1: expected name=value, not 'tally=pulsed\\x0Ach1=mic'", 0), 0u)
      << told[0];
  EXPECT_EQ(told[1].rfind("argument 2: ", 0), 0u);
  EXPECT_EQ(told[2], "argument 3: bad value '00012x' for inhand (0 to 65535)");
}

// A file with a bad line on every line keeps what is told of it, not a
// message for each line: the first few in full and a count of all.
TEST(SettingFileTest, ManyRefusalsKeepTheFirstFewAndACount) {
  const struct {
    int badLines;
    size_t kept;
    const char* countLine;  // after the first few; none when all are told
  } cases[] = {{3, 3, nullptr},
               {10, 10, nullptr},
               {11, 10, "... and 1 more refusal"},
               {5000, 10, "... and 4990 more refusals"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.badLines);
    std::string text = "ch1=mic\n";
    for (int i = 0; i < c.badLines; ++i) text += "x\n";
    RefusalList refusals;
    ParseSettingFile(text, "f", &refusals);
    EXPECT_EQ(refusals.Count(), static_cast<size_t>(c.badLines));
    ASSERT_EQ(refusals.First().size(), c.kept);
    EXPECT_EQ(refusals.First().front(), "f:2: expected name=value, not 'x'");
    EXPECT_EQ(refusals.First().back(),
              "f:" + std::to_string(c.kept + 1) + ": expected name=value, not 'x'");
    const std::vector<std::string> summary = refusals.Summary();
    ASSERT_EQ(summary.size(), c.kept + (c.countLine != nullptr ? 1 : 0));
    if (c.countLine != nullptr) {
      EXPECT_EQ(summary.back(), c.countLine);
    }
    std::vector<std::string> all;
    for (int i = 0; i < c.badLines; ++i)
      all.push_back("f:" + std::to_string(i + 2) + ": expected name=value, not 'x'");
    // RefusalSummary gets all the messages at once and has to shorten them as the list did: 11
    // become ten and a line for one more.
    EXPECT_EQ(RefusalSummary(all), summary) << "told as brennick-ctl tells a list";
  }
}
