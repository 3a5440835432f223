// The command line: where options may stand and what each command takes.
#include <gtest/gtest.h>

#include "ctl/Arguments.h"

namespace {

// Keeps only the result: the error text goes into a local string and is dropped, so tests that
// compare the wording call ParseArguments themselves. The caller hands in a new Invocation for
// each parse, so a value left by an earlier one cannot satisfy an expectation.
ArgumentsResult Parse(const std::vector<std::string>& arguments, Invocation* invocation) {
  std::string error;
  return ParseArguments(arguments, invocation, &error);
}

}  // namespace

TEST(ArgumentsTest, GlobalAndCommandOptions) {
  Invocation fader;
  // The global options stand before the command here and --watch after its operand. ASSERT stops
  // the test on another result, since the fields below are worth reading only after Run.
  ASSERT_EQ(Parse({"--port", "/dev/ttyUSB0", "--json", "fader", "10", "--watch"}, &fader),
            ArgumentsResult::Run);
  EXPECT_EQ(fader.port, "/dev/ttyUSB0");
  EXPECT_TRUE(fader.json);
  EXPECT_EQ(fader.fader, 10);
  EXPECT_TRUE(fader.watch);

  Invocation send;
  // After "--" nothing is an option, so "-RM 0330!" becomes an operand despite its dash. No --port
  // is given, which makes the COM1 below the default.
  ASSERT_EQ(Parse({"send", "--wait", "0", "--", "-RM 0330!"}, &send), ArgumentsResult::Run);
  EXPECT_EQ(send.port, "COM1");
  EXPECT_EQ(send.waitMs, 0);
  EXPECT_EQ(send.operands, (std::vector<std::string>{"-RM 0330!"}));

  Invocation backup;
  // A lone "-" is an operand, not an option with its name missing.
  ASSERT_EQ(Parse({"backup", "-"}, &backup), ArgumentsResult::Run);
  EXPECT_EQ(backup.operands, (std::vector<std::string>{"-"}));

  Invocation diff;
  // --json is taken after the command as well as before it.
  ASSERT_EQ(Parse({"diff", "--json", "plan.conf"}, &diff), ArgumentsResult::Run);
  EXPECT_TRUE(diff.json);
  EXPECT_EQ(diff.operands, (std::vector<std::string>{"plan.conf"}));

  Invocation journal;
  ASSERT_EQ(Parse({"journal", "--since", "2h", "--port", "COM2", "--json"}, &journal),
            ArgumentsResult::Run);
  EXPECT_EQ(journal.since, "2h");
  EXPECT_TRUE(journal.portGiven) << "journal picks the lines of the port given";
  // The diff command line above names no port. Since port has a default, its value alone could not
  // tell a given port from an assumed one; portGiven does.
  EXPECT_FALSE(diff.portGiven);

  Invocation help;
  EXPECT_EQ(Parse({"show", "--help"}, &help), ArgumentsResult::Help);
}

// The short forms that the monitoring conventions ask of a plugin.
TEST(ArgumentsTest, ShortFormsOfHelpVersionAndTimeout) {
  // Help and version win wherever they stand among the options, even between --plugin and its
  // file. Behind "--" the same "-V" is only text to send, so the last row runs.
  const std::pair<std::vector<std::string>, ArgumentsResult> cases[] = {
      {{"-h"}, ArgumentsResult::Help},
      {{"check", "--plugin", "b.conf", "-h"}, ArgumentsResult::Help},
      {{"-V"}, ArgumentsResult::Version},
      {{"--version"}, ArgumentsResult::Version},
      {{"check", "--plugin", "-V", "b.conf"}, ArgumentsResult::Version},
      {{"send", "--", "-V"}, ArgumentsResult::Run},
  };
  for (const auto& [arguments, result] : cases) {
    Invocation invocation;
    EXPECT_EQ(Parse(arguments, &invocation), result) << ::testing::PrintToString(arguments);
  }

  Invocation plugin;
  // -t fills the same field as --timeout.
  ASSERT_EQ(Parse({"check", "--plugin", "-t", "30", "b.conf"}, &plugin), ArgumentsResult::Run);
  EXPECT_EQ(plugin.timeoutSeconds, 30);
  std::string error;
  Invocation notPlugin;
  // Without --plugin the same option is refused, and the message names the long form although -t
  // was typed.
  EXPECT_EQ(ParseArguments({"check", "-t", "30", "b.conf"}, &notPlugin, &error),
            ArgumentsResult::Refused);
  EXPECT_EQ(error, "--timeout does not apply to check");

  // IsPluginRun works on the bare arguments, with no Invocation: it finds --plugin even behind -V,
  // but not behind "--", where it is an operand.
  EXPECT_TRUE(IsPluginRun({"check", "-V", "--plugin"}));
  EXPECT_FALSE(IsPluginRun({"check", "-V"}));
  EXPECT_FALSE(IsPluginRun({"send", "--", "--plugin"}));
}

TEST(ArgumentsTest, RefusesWhatNoCommandTakes) {
  // Options without a value or with an empty one, operands missing, surplus or out of range, and
  // options of another command. The last row shows that a global option is still checked against
  // the command: --json goes with fader but not with "backup -".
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
    // EXPECT lets the remaining rows run after a failure, and the printed arguments tell which row
    // it was.
    EXPECT_EQ(Parse(arguments, &invocation), ArgumentsResult::Refused)
        << ::testing::PrintToString(arguments);
  }
}

TEST(ArgumentsTest, CommandsOnAFacility) {
  Invocation check;
  ASSERT_EQ(Parse({"check", "building.conf"}, &check), ArgumentsResult::Run);
  EXPECT_EQ(check.operands, (std::vector<std::string>{"building.conf"}));
  // No --jobs was given, so 16 is the default.
  EXPECT_EQ(check.jobs, 16);
  EXPECT_FALSE(check.plugin);

  Invocation plugin;
  ASSERT_EQ(Parse({"check", "--plugin", "--timeout", "30", "--jobs", "4", "b.conf"}, &plugin),
            ArgumentsResult::Run);
  EXPECT_TRUE(plugin.plugin);
  EXPECT_EQ(plugin.timeoutSeconds, 30);
  EXPECT_EQ(plugin.jobs, 4);

  Invocation json;
  // Plain check takes --json; together with --plugin it is refused, as the table of the next test
  // shows.
  ASSERT_EQ(Parse({"--json", "check", "b.conf"}, &json), ArgumentsResult::Run);
  EXPECT_TRUE(json.json);

  Invocation backup;
  // --facility takes b.conf as its value, which leaves the folder as the one operand. It also
  // makes --jobs valid: backup without it refuses that option.
  ASSERT_EQ(Parse({"backup", "--facility", "b.conf", "/srv/backups", "--jobs", "2"}, &backup),
            ArgumentsResult::Run);
  EXPECT_EQ(backup.facilityPath, "b.conf");
  EXPECT_EQ(backup.operands, (std::vector<std::string>{"/srv/backups"}));
  EXPECT_EQ(backup.jobs, 2);
}

TEST(ArgumentsTest, RefusesWhatAFacilityCommandDoesNotTake) {
  // Each command line with its exact message. An option that only one mode refuses is reported
  // with that mode, as in "check --plugin" or "backup --facility". For --jobs, 0 and 257 lie just
  // outside the range 1 to 256.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"check"}, "check: missing argument"},
      {{"check", "a.conf", "b.conf"}, "check: too many arguments"},
      {{"--port", "COM2", "check", "a.conf"}, "--port does not apply to check"},
      {{"check", "--timeout", "5", "a.conf"}, "--timeout does not apply to check"},
      {{"check", "--plugin", "--json", "a.conf"}, "--json does not apply to check --plugin"},
      {{"check", "--jobs", "0", "a.conf"}, "--jobs takes a number of consoles, 1 to 256"},
      {{"check", "--jobs", "257", "a.conf"}, "--jobs takes a number of consoles, 1 to 256"},
      {{"check", "--plugin", "--timeout", "0", "a.conf"}, "--timeout takes seconds, 1 to 3600"},
      {{"show", "--plugin"}, "--plugin does not apply to show"},
      {{"show", "--jobs", "2"}, "--jobs does not apply to show"},
      {{"backup", "--jobs", "2", "x.conf"}, "--jobs does not apply to backup"},
      {{"--port", "COM2", "backup", "--facility", "b.conf", "dir"},
       "--port does not apply to backup --facility"},
      {{"--json", "backup", "--facility", "b.conf", "dir"},
       "--json does not apply to backup --facility"},
      {{"restore", "--facility", "b.conf", "dir"}, "--facility does not apply to restore"},
  };
  for (const auto& [arguments, message] : refused) {
    Invocation invocation;
    std::string error;
    EXPECT_EQ(ParseArguments(arguments, &invocation, &error), ArgumentsResult::Refused)
        << ::testing::PrintToString(arguments);
    EXPECT_EQ(error, message);
  }
}
