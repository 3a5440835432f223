// show, backup and restore, fader and send through the built program.
#include "tests/ctl/CtlFixture.h"

namespace {

using Commands = std::vector<std::string>;

// One full pass over the settings, in the order the program reads them. Tests below compare both
// the sequence and its length of seven, so a register added to the pass has to be added here and
// to the counts built on it.
const Commands ReadAll = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                          "RM 0318!", "RM 033F!", "RM 0330!"};

// A console set up otherwise than the stand-in's start state.
const std::vector<sim::RegisterSetting> Studio3 = {
    {0x33B, 0x0002}, {0x326, 0x0108}, {0x348, 5},    {0x34A, 9},
    {0x318, 0x0000}, {0x33F, 0x0000}, {0x330, 6060},
};

}  // namespace

TEST_F(CtlTest, ShowPrintsEverySettingInTheWindowsWords) {
  StartConsole(0, Studio3);
  CtlResult shown = Run({"show"});
  EXPECT_EQ(shown.code, 0) << shown.err;
  // Traced from Studio3: 0x0002 in 0x33B has channel 2's bit set and channel 1's clear, so mic and
  // line; 0x0108 in 0x326 sets the bits of channels 4 and 9, leaving 3 and 10 analog; phone value
  // 5 shows as CH 6, one higher than the register.
  EXPECT_EQ(shown.out,
            "Channel 1   Line\n"
            "Channel 2   Mic\n"
            "Channel 3   Analog\n"
            "Channel 4   Digital 2\n"
            "Channel 9   Digital 1\n"
            "Channel 10   Analog\n"
            "Phone 1   CH 6\n"
            "Phone 2   CH 10\n"
            "Output Tallies   Pulsed\n"
            "AutoCue   On\n"
            "In-hand   6060 (fader position 49408)\n");
  EXPECT_EQ(NewCommands(0), ReadAll) << "show only reads";

  CtlResult json = Run({"--json", "show"});
  EXPECT_EQ(json.code, 0) << json.err;
  EXPECT_EQ(json.out,
            "{\"ch1\":\"line\",\"ch2\":\"mic\",\"ch3\":\"analog\",\"ch4\":\"digital\","
            "\"ch9\":\"digital\",\"ch10\":\"analog\",\"phone1\":\"ch6\",\"phone2\":\"ch10\","
            "\"tally\":\"pulsed\",\"autocue\":\"on\",\"inhand\":6060}\n");
}

TEST_F(CtlTest, ShowReadsPhoneValuesAsTheWindowShowsThem) {
  // The cases sit at the edges of the mapping: 1 and 9 show one channel higher, 10 still shows CH
  // 10, and 0, 11 and 255 show Off.
  struct Case {
    int value;
    const char* shown;
  } cases[] = {{0, "Off"}, {1, "CH 2"}, {9, "CH 10"}, {10, "CH 10"}, {11, "Off"}, {255, "Off"}};
  StartConsole(0);
  for (const Case& c : cases) {
    Console(0).SetRegister(0x348, static_cast<std::uint16_t>(c.value));
    CtlResult shown = Run({"show"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    // Six channel lines come before Phone 1, hence index 6.
    EXPECT_EQ(Lines(shown.out).at(6), std::string("Phone 1   ") + c.shown) << c.value;
  }
}

TEST_F(CtlTest, BackupThenRestoreToAnotherConsoleGivesTheSameRegisters) {
  StartConsole(0, Studio3);
  StartConsole(1);  // the start state differs in every setting
  const std::string file = Folder() + "/studio3.conf";
  CtlResult backup = Run({"backup", file});
  ASSERT_EQ(backup.code, 0) << backup.err;
  std::vector<std::string> lines = Lines(ReadWholeFile(file));
  // One comment line and eleven settings. The assertion also guards the indexing and iterators
  // that follow.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].rfind("# brennick-ctl backup of COM1 (" + Console(0).SlavePath() + ") at ", 0),
            0u)
      << lines[0];
  EXPECT_EQ(
      Commands(lines.begin() + 1, lines.end()),
      (Commands{"ch1=line", "ch2=mic", "ch3=analog", "ch4=digital", "ch9=digital", "ch10=analog",
                "phone1=ch6", "phone2=ch10", "tally=pulsed", "autocue=on", "inhand=6060"}));
  EXPECT_EQ(NewCommands(0), ReadAll) << "a backup only reads";

  CtlResult restore = Run({"--port", "COM2", "restore", file});
  ASSERT_EQ(restore.code, 0) << restore.err;
  EXPECT_EQ(SettingRegisters(1), SettingRegisters(0));
  Commands sent = NewCommands(1);
  // Seven reads, the eleven commands, then seven reads to check the result: 25 in all. Stopping
  // here on a shorter list keeps begin() + 7 and end() - 7 valid.
  ASSERT_EQ(sent.size(), 2 * ReadAll.size() + 11) << ::testing::PrintToString(sent);
  // Going from 0x0104 to 0x0108 in 0x326 takes just channel 3 to analog and channel 4 to digital.
  // 6060 is 17AC in hex, and one SV! closes the run after the in-hand write.
  EXPECT_EQ(Commands(sent.begin() + 7, sent.end() - 7),
            (Commands{"MC 1-!", "MC 2+!", "AB 03A!", "AB 04B!", "M1 06P!", "WM 034A 0009!",
                      "M2 10P!", "TC -!", "AQ +!", "WM 0330 17AC!", "SV!"}))
      << "channel 9 keeps its digital input, and channel 10 is not touched";

  // Restoring again finds everything set: it only reads.
  CtlResult again = Run({"--port", "COM2", "restore", file});
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(NewCommands(1).size(), 2 * ReadAll.size());
}

TEST_F(CtlTest, BackupToStandardOutputWarnsOfAPairOnOneDigitalInput) {
  StartConsole(0);  // channels 3 and 9 both on Digital 1
  CtlResult backup = Run({"backup", "-"});
  // The pair is a warning, not a failure: the backup is written and the exit code stays 0,
  // although restore refuses a file that has both lines. The warning goes to standard error, so it
  // does not mix with the settings on standard output.
  EXPECT_EQ(backup.code, 0) << backup.err;
  EXPECT_NE(backup.out.find("\nch3=digital\nch4=analog\nch9=digital\n"), std::string::npos)
      << backup.out;
  EXPECT_NE(backup.err.find("Channel 3 and Channel 9 both read digital"), std::string::npos)
      << backup.err;
}

TEST_F(CtlTest, FaderReadsItsRegisterOnce) {
  StartConsole(0, {{0x38E, 18000}, {0x396, 1234}});
  CtlResult fader = Run({"fader", "3"});
  EXPECT_EQ(fader.code, 0) << fader.err;
  EXPECT_EQ(fader.out, "Fader 3   18000\n");
  CtlResult json = Run({"--json", "fader", "11"});
  EXPECT_EQ(json.out, "{\"fader\":11,\"value\":1234}\n");
  // Faders 3 and 11 lie eight registers apart, 0x38E and 0x396. One read for each run shows that
  // fader skips the seven setting reads.
  EXPECT_EQ(NewCommands(0), (Commands{"RM 038E!", "RM 0396!"}));
}

TEST_F(CtlTest, SendPrintsTheLinesThatAnswerIt) {
  StartConsole(0);
  Console(0).SendLine("STALE");  // waiting before the text goes out: no answer to it
  CtlResult sent = Run({"send", "RM 0330!", "--wait", "300"});
  EXPECT_EQ(sent.code, 0) << sent.err;
  // The start value 1660 is 067C in hex; the reply is printed without conversion.
  EXPECT_EQ(sent.out, "067C\n");
  EXPECT_EQ(NewCommands(0), (Commands{"RM 0330!"}));

  // What the console sends is shown, never passed to the terminal raw.
  Console(0).SetRegister(0x330, 0x1A2F);
  sim::Misbehaviour escapes;
  escapes.unasked_after_read_ms = 5;
  // Printable characters such as [2J pass unchanged, while the escape byte and the two high bytes
  // come out as \xNN text.
  escapes.unasked_text = "\x1B[2J\x80\xFF";
  Console(0).SetMisbehaviour(escapes);
  CtlResult shown = Run({"send", "RM 0330!"});
  EXPECT_EQ(shown.out, "1A2F\n\\x1B[2J\\x80\\xFF\n");

  // A NUL ends what its read brought, as in the window: the rest of that
  // read, its carriage return too, is dropped.
  Console(0).SetMisbehaviour([] {
    sim::Misbehaviour m;
    m.reply_style = sim::ReplyStyle::kBinary;
    return m;
  }());
  CtlResult binary = Run({"send", "RM 0330!"});
  EXPECT_EQ(binary.code, 0) << binary.err;
  // How the reply's bytes fall into reads is a matter of timing: the value is lost if its carriage
  // return shares a read with the NUL before it, and printed if not, so both outcomes pass.
  EXPECT_TRUE(binary.out == "" || binary.out == "1A2F\n") << binary.out;
}

TEST_F(CtlTest, ASilentConsoleEndsWithThreeAndNothingElseSent) {
  sim::Misbehaviour silent;
  silent.silent = true;
  StartConsole(0, {}, silent);
  CtlResult shown = Run({"show"});
  EXPECT_EQ(shown.code, 3);
  EXPECT_EQ(shown.out, "");
  EXPECT_NE(shown.err.find("did not answer"), std::string::npos) << shown.err;
  // Discards the reads logged by show, so that the loop below sees the commands of set alone.
  NewCommands(0);
  CtlResult set = Run({"set", "ch1=line"});
  EXPECT_EQ(set.code, 3);
  // Repeated tries of the first register are accepted in any number; a later register or the MC
  // command for ch1 would fail here.
  for (const std::string& command : NewCommands(0)) EXPECT_EQ(command, "RM 033B!");
  CtlResult fader = Run({"fader", "1"});
  EXPECT_EQ(fader.code, 3);
}

TEST_F(CtlTest, APortThatCannotBeOpenedEndsWithTwoAndSaysWhy) {
  StartConsole(0);
  CtlResult missing = Run({"--port", "COM3", "show"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("/nonexistent/brennick-test-COM3"), std::string::npos) << missing.err;

  // Another program holds COM1: a monitor started first.
  ChildProcess holder;
  ASSERT_TRUE(StartMonitor(&holder, "holder"));
  CtlResult held = Run({"show"});
  EXPECT_EQ(held.code, 2);
  EXPECT_NE(held.err.find(Console(0).SlavePath()), std::string::npos) << held.err;
  EXPECT_NE(held.err.find("another program"), std::string::npos) << held.err;
  holder.Signal(SIGINT);
  // The monitor holds the port until it ends, so the last run has to wait for that exit.
  ASSERT_TRUE(holder.WaitForExit(std::chrono::seconds(10)));
  // Once it has let go, the port opens again.
  EXPECT_EQ(Run({"show"}).code, 0);
}

TEST_F(CtlTest, AConsoleThatDropsOffTheLineMidwayEndsWithTwo) {
  sim::Misbehaviour vanishes;
  vanishes.vanish_after_commands = 3;
  StartConsole(0, {}, vanishes);
  CtlResult shown = Run({"show"});
  EXPECT_EQ(shown.code, 2);
  // The line drops after three of the seven reads, and nothing is printed: show writes its output
  // after the whole pass has succeeded.
  EXPECT_EQ(shown.out, "");
  EXPECT_NE(shown.err.find("the port failed"), std::string::npos) << shown.err;
}

TEST_F(CtlTest, NoLineButARegistersOwnReplyBecomesItsValue) {
  const std::string startState = "Channel 1   Mic\nChannel 2   Line\nChannel 3   Digital 1\n";
  StartConsole(0);
  // Lines that wait before a read answer something else.
  for (int i = 0; i < 3; ++i) Console(0).SendLine("0BAD");
  CtlResult stray = Run({"show"});
  EXPECT_EQ(stray.code, 0) << stray.err;
  EXPECT_EQ(stray.out.substr(0, startState.size()), startState);

  // Every reply 400 ms late: each is dropped, never taken by the next read.
  sim::Misbehaviour late;
  late.reply_delay_ms = 400;
  Console(0).SetMisbehaviour(late);
  CtlResult lateRun = Run({"show"});
  EXPECT_EQ(lateRun.code, 3);
  EXPECT_EQ(lateRun.out, "");

  // A reply that carries no value is no value.
  sim::Misbehaviour garbage;
  garbage.reply_style = sim::ReplyStyle::kGarbage;
  Console(0).SetMisbehaviour(garbage);
  EXPECT_EQ(Run({"show"}).code, 3);

  // Every other read unanswered: the second try of each register gets it.
  sim::Misbehaviour everyOther;
  everyOther.answer_every = 2;
  Console(0).SetMisbehaviour(everyOther);
  // One lost reply per register is made up by the retry, so the pass ends with 0 where full
  // silence ends with 3.
  CtlResult retried = Run({"show"});
  EXPECT_EQ(retried.code, 0) << retried.err;
  EXPECT_EQ(retried.out.substr(0, startState.size()), startState);
}
