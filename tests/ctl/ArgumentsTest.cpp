// The command line: where options may stand and what each command takes.
#include <gtest/gtest.h>

#include "ctl/Arguments.h"

namespace {

ArgumentsResult Parse(const std::vector<std::string>& arguments, Invocation* invocation) {
  std::string error;
  return ParseArguments(arguments, invocation, &error);
}

}  // namespace

TEST(ArgumentsTest, GlobalAndCommandOptions) {
  Invocation fader;
  ASSERT_EQ(Parse({"--port", "/dev/ttyUSB0", "--json", "fader", "10", "--watch"}, &fader),
            ArgumentsResult::Run);
  EXPECT_EQ(fader.port, "/dev/ttyUSB0");
  EXPECT_TRUE(fader.json);
  EXPECT_EQ(fader.fader, 10);
  EXPECT_TRUE(fader.watch);

  Invocation send;
  ASSERT_EQ(Parse({"send", "--wait", "0", "--", "-RM 0330!"}, &send), ArgumentsResult::Run);
  EXPECT_EQ(send.port, "COM1");
  EXPECT_EQ(send.waitMs, 0);
  EXPECT_EQ(send.operands, (std::vector<std::string>{"-RM 0330!"}));

  Invocation backup;
  ASSERT_EQ(Parse({"backup", "-"}, &backup), ArgumentsResult::Run);
  EXPECT_EQ(backup.operands, (std::vector<std::string>{"-"}));

  Invocation diff;
  ASSERT_EQ(Parse({"diff", "--json", "plan.conf"}, &diff), ArgumentsResult::Run);
  EXPECT_TRUE(diff.json);
  EXPECT_EQ(diff.operands, (std::vector<std::string>{"plan.conf"}));

  Invocation journal;
  ASSERT_EQ(Parse({"journal", "--since", "2h", "--port", "COM2", "--json"}, &journal),
            ArgumentsResult::Run);
  EXPECT_EQ(journal.since, "2h");
  EXPECT_TRUE(journal.portGiven) << "journal picks the lines of the port given";
  EXPECT_FALSE(diff.portGiven);

  Invocation help;
  EXPECT_EQ(Parse({"show", "--help"}, &help), ArgumentsResult::Help);
}

TEST(ArgumentsTest, RefusesWhatNoCommandTakes) {
  const std::vector<std::vector<std::string>> refused = {
      {"monitor", "--log"},
      {"monitor", "--log", ""},
      {"--port", "", "show"},
      {"fader", "99", "1"},
      {"backup"},
      {"diff"},
      {"diff", "a.conf", "b.conf"},
      {"diff", "a.conf", "--watch"},
      {"show", "--since", "2h"},
      {"journal", "--since"},
      {"journal", "extra"},
      {"send", "x", "--wait", "600001"},
      {"set", "--watch", "ch1=mic"},
      {"--json", "backup", "-"},
  };
  for (const auto& arguments : refused) {
    Invocation invocation;
    EXPECT_EQ(Parse(arguments, &invocation), ArgumentsResult::Refused)
        << ::testing::PrintToString(arguments);
  }
}
