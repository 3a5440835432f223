// diff: the console against a setting file, through the built program. It
// only reads; its exit status says whether the console is set as the file
// says.
#include <nlohmann/json.hpp>

#include "tests/ctl/CtlFixture.h"

namespace {

using Commands = std::vector<std::string>;

// The tests compare the whole log with this list, so the order matters and one extra command, such
// as a write, fails them. Seven reads are enough for a file's eleven settings because the six
// channels share two registers.
const Commands ReadAll = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                          "RM 0318!", "RM 033F!", "RM 0330!"};

// The stand-in's start state as a backup writes it, but for channel 9 on
// analog: the start state has channels 3 and 9 both on Digital 1, which no
// setting file may ask for.
const std::vector<sim::RegisterSetting> Channel9Analog = {{0x326, 0x0004}};
// Matches the console only with Channel9Analog set; then a diff shows just what a test changed in
// the other registers.
const char StartState[] =
    "ch1=mic\nch2=line\nch3=digital\nch4=analog\nch9=analog\nch10=analog\n"
    "phone1=ch3\nphone2=off\ntally=continuous\nautocue=off\ninhand=1660\n";

}  // namespace

TEST_F(CtlTest, DiffOfAConsoleSetAsTheFileSaysEndsWithZero) {
  StartConsole(0, Channel9Analog);
  const std::string file = WriteFile("same.conf", StartState);
  CtlResult same = Run({"diff", file});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "The console is set as the file says\n");
  EXPECT_EQ(NewCommands(0), ReadAll) << "diff only reads";
}

TEST_F(CtlTest, DiffPrintsEachDifferingSettingAndEndsWithFive) {
  // 0x326 keeps channel 9 equal to the file. The other three each make one difference: 4 in 0x348
  // reads as CH 5, 0x0003 in 0x33B puts channel 2 on Mic, and 2000 is the in-hand value.
  StartConsole(0, {{0x326, 0x0004}, {0x348, 4}, {0x33B, 0x0003}, {0x330, 2000}});
  const std::string file = WriteFile("plan.conf", StartState);
  CtlResult differing = Run({"diff", file});
  EXPECT_EQ(differing.code, 5) << differing.err;
  // The eight settings that agree are left out.
  EXPECT_EQ(differing.out,
            "Setting     Console                       File\n"
            "Channel 2   Mic                           Line\n"
            "Phone 1     CH 5                          CH 3\n"
            "In-hand     2000 (fader position 34304)   1660 (fader position 32000)\n");
  // This also empties the log, so the check after the JSON run sees that run's reads alone.
  EXPECT_EQ(NewCommands(0), ReadAll) << "diff only reads";

  CtlResult json = Run({"--json", "diff", file});
  EXPECT_EQ(json.code, 5) << json.err;
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["port"], "COM1");
  EXPECT_EQ(parsed["file"], file);
  // Fatal, because the next check indexes the array; entry 1 is Phone 1, the second row of the
  // table above.
  ASSERT_EQ(parsed["differences"].size(), 3u) << json.out;
  EXPECT_EQ(parsed["differences"][1], nlohmann::json({{"setting", "phone1"},
                                                      {"caption", "Phone 1"},
                                                      {"console", "ch5"},
                                                      {"file", "ch3"},
                                                      {"console_text", "CH 5"},
                                                      {"file_text", "CH 3"}}));
  EXPECT_EQ(NewCommands(0), ReadAll);
}

TEST_F(CtlTest, DiffComparesOnlyWhatTheFileGives) {
  // Phone 1 on CH 5 would be a difference if the file named it; the file gives only the tally, so
  // the status stays 0.
  StartConsole(0, {{0x348, 4}});
  CtlResult same = Run({"diff", WriteFile("part.conf", "# only the tallies\ntally=continuous\n")});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "The console is set as the file says\n");
}

TEST_F(CtlTest, DiffOfASilentConsoleEndsWithThree) {
  sim::Misbehaviour silent;
  silent.silent = true;
  StartConsole(0, {}, silent);
  CtlResult diff = Run({"diff", WriteFile("same.conf", StartState)});
  // 3 keeps a console that gave no answer apart from one that differs, which is 5.
  EXPECT_EQ(diff.code, 3);
  EXPECT_EQ(diff.out, "");
  EXPECT_NE(diff.err.find("did not answer"), std::string::npos) << diff.err;
}

TEST_F(CtlTest, DiffOfABadFileEndsWithOneAndSendsNothing) {
  StartConsole(0);
  CtlResult diff = Run({"diff", WriteFile("bad.conf", "ch1=mic\nch11=line\n")});
  EXPECT_EQ(diff.code, 1);
  EXPECT_NE(diff.err.find("bad.conf:2: unknown setting 'ch11'"), std::string::npos) << diff.err;
  EXPECT_TRUE(NewCommands(0).empty());
}
