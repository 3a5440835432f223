/*
 * Fixes the text form of a register setting, first for one setting and then for a whole file. A
 * parse that succeeds must yield the expected address and value, and one that fails must also
 * leave a message.
 */
#include "sim/RegisterSettings.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(RegisterSettings, ReadsHexAndDecimalSettings) {
  struct Case {
    const char* text;
    RegisterSetting setting;
  };
  const Case cases[] = {
      {"0x348=255", {0x348, 255}},
      {"0x34A = 0xFF", {0x34A, 0xFF}},
      {"840=0x00ff", {840, 0xFF}},
      {"0330=1660", {330, 1660}},  // a leading zero is still decimal
      {"  0XFFFF=65535  ", {0xFFFF, 0xFFFF}},
      {"0=0", {0, 0}},
  };
  for (const auto& c : cases) {
    RegisterSetting setting;
    std::string error;
    ASSERT_TRUE(ParseRegisterSetting(c.text, &setting, &error)) << c.text << ": " << error;
    EXPECT_EQ(setting, c.setting) << c.text;
  }
}

TEST(RegisterSettings, RefusesWhatIsNoSetting) {
  // 0x10000 and 65536 are each one past the 16-bit range, while "0x=1" has a prefix without
  // digits.
  for (const char* text :
       {"0x348", "=1", "1=", "0x=1", "0x10000=1", "1=65536", "1=-1", "0x12G=1", "1=2=3", "one=1"}) {
    RegisterSetting setting;
    std::string error;
    EXPECT_FALSE(ParseRegisterSetting(text, &setting, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(RegisterSettings, AFileSkipsCommentsAndBlankLinesAndNamesTheBadLine) {
  std::vector<RegisterSetting> settings;
  std::string error;
  ASSERT_TRUE(
      ParseRegisterSettings("# phones off\n\n0x348=255\r\n  \n0x34A=0xFF\n", &settings, &error));
  // The first setting's line ends in "\r\n", so the carriage return must not spoil its value.
  EXPECT_EQ(settings, (std::vector<RegisterSetting>{{0x348, 255}, {0x34A, 255}}));

  settings.clear();
  EXPECT_FALSE(ParseRegisterSettings("0x348=255\n# fine\nnonsense\n", &settings, &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

}  // namespace
}  // namespace sim
