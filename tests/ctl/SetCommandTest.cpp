// set: each name and value sends exactly what the window's group sends for
// that choice, and only when the console differs.
#include "tests/ctl/CtlFixture.h"

namespace {

using Commands = std::vector<std::string>;

// Registers read in one pass. A run of set makes one pass to find what differs and another to
// check the result.
const size_t ReadAllCount = 7;

struct SetCase {
  const char* name;
  // Registers that differ from the start state when the console comes up; empty keeps the start
  // state.
  std::vector<sim::RegisterSetting> before;
  std::vector<std::string> arguments;
  // What goes out between the two passes of reads; empty where the console already has the value.
  // For ch3=digital from 0x0100, AB 03B turns register 0x326 to 0x0104 and AB 09A then clears
  // channel 9's bit, leaving 0x0004.
  Commands sent;
  // Registers compared at the end; others are not looked at.
  std::vector<sim::RegisterSetting> after;
};

// The stand-in's start state: 0x33B = 0x0001 (channel 1 mic, 2 line),
// 0x326 = 0x0104 (3 and 9 digital), 0x348 = 2, 0x34A = 0, 0x318 = 0x2000
// (continuous), 0x33F = 0x0004 (AutoCue off), 0x330 = 1660.
const SetCase Cases[] = {
    {"Chan1Line", {}, {"ch1=line"}, {"MC 1-!"}, {{0x33B, 0x0000}}},
    {"Chan2Mic", {}, {"ch2=mic"}, {"MC 2+!"}, {{0x33B, 0x0003}}},
    {"Chan1MicAlreadySet", {}, {"ch1=mic"}, {}, {{0x33B, 0x0001}}},
    {"Chan2LineFromMic", {{0x33B, 0x0002}}, {"ch2 = line"}, {"MC 2-!"}, {{0x33B, 0x0000}}},
    {"Chan3DigitalResetsPartner",
     {{0x326, 0x0100}},
     {"ch3=digital"},
     {"AB 03B!", "AB 09A!"},
     {{0x326, 0x0004}}},
    {"Chan3DigitalPartnerAnalog",
     {{0x326, 0x0000}},
     {"ch3=digital"},
     {"AB 03B!"},
     {{0x326, 0x0004}}},
    {"Chan10DigitalResetsPartner",
     {{0x326, 0x0008}},
     {"ch10=digital"},
     {"AB 10B!", "AB 04A!"},
     {{0x326, 0x0200}}},
    {"Chan4Digital", {}, {"ch4=digital"}, {"AB 04B!"}, {{0x326, 0x010C}}},
    {"Chan9AnalogTouchesNoPartner", {}, {"ch9=analog"}, {"AB 09A!"}, {{0x326, 0x0004}}},
    {"Chan9DigitalAlreadySet", {}, {"ch9=digital"}, {}, {{0x326, 0x0104}}},
    {"Phone1Channel", {}, {"phone1=ch4"}, {"M1 04P!"}, {{0x348, 3}}},
    {"Phone1Ch10", {}, {"phone1=ch10"}, {"M1 10P!"}, {{0x348, 9}}},
    {"Phone1Off", {}, {"phone1=off"}, {"WM 0348 00FF!", "SV!"}, {{0x348, 255}}},
    {"Phone1AlreadyOn", {}, {"phone1=ch3"}, {}, {{0x348, 2}}},
    {"Phone2Channel", {}, {"phone2=ch3"}, {"WM 034A 0002!", "M2 03P!"}, {{0x34A, 2}}},
    {"Phone2Off", {{0x34A, 4}}, {"phone2=off"}, {"WM 034A 00FF!", "SV!"}, {{0x34A, 255}}},
    {"Phone2OffAlreadyAsZero", {}, {"phone2=off"}, {}, {{0x34A, 0}}},
    {"TallyPulsed", {}, {"tally=pulsed"}, {"TC -!"}, {{0x318, 0x0000}}},
    {"TallyContinuous", {{0x318, 0}}, {"tally=continuous"}, {"TC +!"}, {{0x318, 0x2000}}},
    {"AutoCueOn", {}, {"autocue=on"}, {"AQ +!"}, {{0x33F, 0x0000}}},
    {"AutoCueOff", {{0x33F, 0}}, {"autocue=off"}, {"AQ -!"}, {{0x33F, 0x0004}}},
    {"InHand", {}, {"inhand=6060"}, {"WM 0330 17AC!", "SV!"}, {{0x330, 6060}}},
    {"InHandAlreadySet", {}, {"inhand=1660"}, {}, {{0x330, 1660}}},
    // Several at once go out in the window's order of settings.
    {"SeveralInTheWindowsOrder",
     {},
     {"autocue=on", "ch1=line", "ch9=analog", "ch3=analog"},
     {"MC 1-!", "AB 03A!", "AB 09A!", "AQ +!"},
     {{0x33B, 0x0000}, {0x326, 0x0000}, {0x33F, 0x0000}}},
    // The partner reset of channel 3's choice leaves channel 9 set as asked.
    {"PartnerResetCoversTheAnalogAskedFor",
     {{0x326, 0x0100}},
     {"ch9=analog", "ch3=digital"},
     {"AB 03B!", "AB 09A!"},
     {{0x326, 0x0004}}},
};

class SetTableTest : public CtlTest, public ::testing::WithParamInterface<SetCase> {};

}  // namespace

TEST_P(SetTableTest, SendsExactlyTheWindowsCommands) {
  const SetCase& c = GetParam();
  StartConsole(0, c.before);
  std::vector<std::string> arguments = {"set"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  CtlResult set = Run(arguments);
  EXPECT_EQ(set.code, 0) << set.err;
  Commands sent = NewCommands(0);
  // A case that sends nothing still logs 2 * 7 = 14 reads. The exact count catches a stray command
  // and keeps the iterator range below valid.
  ASSERT_EQ(sent.size(), 2 * ReadAllCount + c.sent.size()) << ::testing::PrintToString(sent);
  EXPECT_EQ(Commands(sent.begin() + ReadAllCount, sent.end() - ReadAllCount), c.sent);
  for (const sim::RegisterSetting& r : c.after)
    EXPECT_EQ(Console(0).Register(r.first), r.second) << std::hex << r.first;
}

INSTANTIATE_TEST_SUITE_P(Settings, SetTableTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CtlTest, PhoneOffWaitsBeforeItsSave) {
  StartConsole(0);
  CtlResult set = Run({"set", "phone1=off"});
  ASSERT_EQ(set.code, 0) << set.err;
  // The full log is used here because its entries carry times, which the list of commands lacks.
  std::vector<sim::LogEntry> log = Console(0).LogSoFar();
  // Gives the time of the first entry with this text, or -1 microsecond if there is none.
  auto at = [&](const std::string& text) {
    for (const sim::LogEntry& entry : log)
      if (entry.text == text) return entry.since_start;
    return std::chrono::microseconds(-1);
  };
  // A save that was not sent yields -1 and stops the test here, before its time enters the
  // subtraction.
  ASSERT_GE(at("SV!").count(), 0);
  // 450 ms is a lower bound; a longer wait passes.
  EXPECT_GE(at("SV!") - at("WM 0348 00FF!"), std::chrono::milliseconds(450));
}

TEST_F(CtlTest, SetSaysWhatChangedOrPrintsTheReadBack) {
  StartConsole(0);
  CtlResult set = Run({"set", "ch1=line", "ch3=digital", "inhand=2000"});
  EXPECT_EQ(set.code, 0) << set.err;
  // Channel 3 was digital in the start state, so it gets no line: changes are listed, not
  // requests.
  EXPECT_EQ(set.out, "ch1: mic -> line\ninhand: 1660 -> 2000\n");
  CtlResult json = Run({"--json", "set", "ch1=mic"});
  EXPECT_EQ(json.code, 0) << json.err;
  // The second run starts from the line input that the first one left. With --json the output also
  // holds settings that were not asked for, here ch2, as it is the read-back.
  EXPECT_EQ(json.out.rfind("{\"ch1\":\"mic\",\"ch2\":\"line\",", 0), 0u) << json.out;
}

TEST_F(CtlTest, AConsoleThatKeepsASettingEndsWithFourNamingIt) {
  sim::Misbehaviour keeps;
  keeps.ignored_mnemonics = {"AB"};
  // Channel 3 starts analog, so the digital request needs an AB command, which this console
  // ignores.
  StartConsole(0, {{0x326, 0x0000}}, keeps);
  CtlResult set = Run({"set", "ch3=digital", "ch1=line"});
  // The second pass finds channel 3 unchanged, which gives 4 rather than the codes for a port
  // failure (2) or silence (3).
  EXPECT_EQ(set.code, 4);
  EXPECT_NE(set.err.find("ch3 reads analog, not digital"), std::string::npos) << set.err;
  EXPECT_EQ(set.err.find("ch1"), std::string::npos) << "channel 1 was set: " << set.err;
  // One setting that does not take leaves the other in force: channel 1's bit, set in the start
  // state, is cleared.
  EXPECT_EQ(Console(0).Register(0x33B), 0x0000);
}
