// Reading the settings back into the groups, and the commands a choice sends.
#include <functional>

#include "protocol/FaderLaw.h"
#include "tests/console/ConsoleFixture.h"

using namespace std::chrono_literals;

namespace {

// One row of the table: the state a radio group starts from, the item chosen and the exact
// commands the wire must then show. The group is given as a function of the form because the rows
// are built before any test has created its window.
struct Choice {
  const char* name;
  std::function<TRadioGroup*(TForm1*)> group;
  int before;                                  // the group's index before the choice; -1 none
  std::function<void(TForm1*)> partnerBefore;  // sets the partner's state first
  int chosen;
  Commands sent;
};

TRadioGroup* Chan1(TForm1* f) { return f->rgChan1Mic; }
TRadioGroup* Chan2(TForm1* f) { return f->rgChan2Mic; }
TRadioGroup* Chan3(TForm1* f) { return f->rgChan3AD; }
TRadioGroup* Chan10(TForm1* f) { return f->rgChan10AD; }
TRadioGroup* Chan9(TForm1* f) { return f->rgChan9AD; }
TRadioGroup* Phone1(TForm1* f) { return f->rgPhone1Chan; }
TRadioGroup* Phone2(TForm1* f) { return f->rgPhone2Chan; }
TRadioGroup* Tally(TForm1* f) { return f->rgTally; }
TRadioGroup* AutoCue(TForm1* f) { return f->rgAutoCue; }

// For rows whose partner state does not matter. The test calls partnerBefore unconditionally, and
// calling an empty std::function would throw.
void Nothing(TForm1*) {}
void Chan9Digital(TForm1* f) { f->rgChan9AD->ItemIndex = 1; }
void Chan9Analog(TForm1* f) { f->rgChan9AD->ItemIndex = 0; }
void Chan4Digital(TForm1* f) { f->rgChan4AD->ItemIndex = 1; }

}  // namespace

// Each Choice runs as its own test with a fresh window and console, so no row sees what another
// one set.
class SettingCommandTest : public ConsoleTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(SettingCommandTest, SendsTheCommandsOfTheChoice) {
  const Choice& c = GetParam();
  Connect();
  // Set the state before without sending anything.
  Refreshing = 1;
  // A nonzero Refreshing keeps the groups' handlers from sending while the starting state is set.
  // It must be back at 0 before the choice, or the choice would send nothing either.
  c.group(form)->ItemIndex = c.before;
  c.partnerBefore(form);
  Refreshing = 0;
  // Empties the list of new commands, so that the next call returns only what the choice sent.
  Sent();
  c.group(form)->ItemIndex = c.chosen;
  EXPECT_EQ(Sent(), c.sent);
  EXPECT_EQ(c.group(form)->ItemIndex, c.chosen);
}

// Channels 3 and 9, and 4 and 10, are partners: turning one digital sends the other back to analog
// unless it is known to be analog already, so an unset partner (-1) is reset too. A phone's item 0
// is off, and item n from 1 up stands for channel n + 1: item 4 on phone 2 writes 0004 to its
// register, then sends "M2 05P!". Choosing the item already selected sends nothing. The names
// become part of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Groups, SettingCommandTest,
    ::testing::Values(
        Choice{"Chan1Mic", Chan1, 1, Nothing, 0, {"MC 1+!"}},
        Choice{"Chan1Line", Chan1, 0, Nothing, 1, {"MC 1-!"}},
        Choice{"Chan2Mic", Chan2, -1, Nothing, 0, {"MC 2+!"}},
        Choice{"Chan2Line", Chan2, 0, Nothing, 1, {"MC 2-!"}},
        Choice{"Chan3DigitalResetsPartner", Chan3, 0, Chan9Digital, 1, {"AB 03B!", "AB 09A!"}},
        Choice{"Chan3DigitalPartnerUnset", Chan3, 0, Nothing, 1, {"AB 03B!", "AB 09A!"}},
        Choice{"Chan3DigitalPartnerAnalog", Chan3, 0, Chan9Analog, 1, {"AB 03B!"}},
        Choice{"Chan10DigitalResetsChan4", Chan10, 0, Chan4Digital, 1, {"AB 10B!", "AB 04A!"}},
        Choice{"Chan9AnalogAlone", Chan9, 1, Nothing, 0, {"AB 09A!"}},
        Choice{"Chan3Analog", Chan3, 1, Nothing, 0, {"AB 03A!"}},
        Choice{"Phone1Channel3", Phone1, 0, Nothing, 2, {"M1 03P!"}},
        Choice{"Phone1Channel10", Phone1, 0, Nothing, 9, {"M1 10P!"}},
        Choice{"Phone2Channel3", Phone2, 0, Nothing, 2, {"WM 034A 0002!", "M2 03P!"}},
        Choice{"Phone2Channel5", Phone2, 0, Nothing, 4, {"WM 034A 0004!", "M2 05P!"}},
        Choice{"Phone1Off", Phone1, 3, Nothing, 0, {"WM 0348 00FF!", "SV!"}},
        Choice{"Phone2Off", Phone2, 3, Nothing, 0, {"WM 034A 00FF!", "SV!"}},
        Choice{"TallyPulsed", Tally, 1, Nothing, 0, {"TC -!"}},
        Choice{"TallyContinuous", Tally, 0, Nothing, 1, {"TC +!"}},
        Choice{"AutoCueOn", AutoCue, 1, Nothing, 0, {"AQ +!"}},
        Choice{"AutoCueOff", AutoCue, 0, Nothing, 1, {"AQ -!"}},
        Choice{"SelectedItemAgain", Chan1, 0, Nothing, 0, {}},
        Choice{"PhoneSelectedAgain", Phone2, 4, Nothing, 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class ConsoleSettingsTest : public ConsoleTest {};

// Checks the console's registers after the choices instead of the command text. Channel n has bit
// n - 1 in 0x326: channel 10 digital sets bit 9, and the reset of its partner, channel 4, leaves
// bit 3 clear.
TEST_F(ConsoleSettingsTest, ConsoleChangesFollowEveryChoice) {
  Connect();
  form->rgChan1Mic->ItemIndex = 1;
  form->rgChan10AD->ItemIndex = 1;
  form->rgPhone2Chan->ItemIndex = 4;
  form->rgAutoCue->ItemIndex = 0;
  Sent();
  EXPECT_EQ(console.Console().Register(0x33B) & 1, 0);
  EXPECT_EQ(console.Console().Register(0x326) & (1 << 9), 1 << 9);
  EXPECT_EQ(console.Console().Register(0x326) & (1 << 3), 0);
  EXPECT_EQ(console.Console().Register(0x34A), 4);
  EXPECT_EQ(console.Console().Register(0x33F) & 4, 0);
}

TEST_F(ConsoleSettingsTest, PhoneOffPausesBeforeSaving) {
  Connect();
  form->rgPhone1Chan->ItemIndex = 3;
  Sent();
  form->rgPhone1Chan->ItemIndex = 0;
  PumpFor(60ms);
  // The log also holds the commands of choosing item 3, so only its last two entries belong to
  // switching the phone off.
  std::vector<sim::LogEntry> log = console.Console().LogSoFar();
  ASSERT_GE(log.size(), 2u);
  const sim::LogEntry& write = log[log.size() - 2];
  const sim::LogEntry& save = log.back();
  EXPECT_EQ(write.text, "WM 0348 00FF!");
  EXPECT_EQ(save.text, "SV!");
  // The pause is measured between arrivals at the console, which shows that the write really went
  // out before the wait and the save after it.
  EXPECT_GE(save.since_start - write.since_start, std::chrono::milliseconds(450));
}

// Besides the seven reads, a refresh with these values sends two commands: "TC -!" after the Tally
// register and "AQ +!" after the AutoCue one. The other groups are set without sending. Each read
// must stay in this order, as the whole list is compared.
TEST_F(ConsoleSettingsTest, RefreshReadsTheRegisterMapInOrder) {
  Connect();
  struct Register {
    uint16_t address, value;
  } registers[] = {{0x33B, 0x0002}, {0x326, 0x0208}, {0x348, 9},   {0x34A, 10},
                   {0x318, 0x0000}, {0x33F, 0x0000}, {0x330, 6060}};
  for (const Register& r : registers) console.Console().SetRegister(r.address, r.value);
  form->RefreshSettings();
  EXPECT_EQ(Sent(), (Commands{"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!", "TC -!",
                              "RM 033F!", "AQ +!", "RM 0330!"}));
  // 0x33B holds 0x0002: bit 0 clear shows channel 1 as Line (item 1), bit 1 set shows channel 2 as
  // Mic (item 0). 0x326 holds 0x0208, bits 3 and 9, so channels 4 and 10 are digital.
  EXPECT_EQ(form->rgChan1Mic->ItemIndex, 1);
  EXPECT_EQ(form->rgChan2Mic->ItemIndex, 0);
  EXPECT_EQ(form->rgChan3AD->ItemIndex, 0);
  EXPECT_EQ(form->rgChan4AD->ItemIndex, 1);
  EXPECT_EQ(form->rgChan9AD->ItemIndex, 0);
  EXPECT_EQ(form->rgChan10AD->ItemIndex, 1);
  EXPECT_EQ(form->rgPhone1Chan->ItemIndex, 9);
  EXPECT_EQ(form->rgPhone2Chan->ItemIndex, 9);
  EXPECT_EQ(form->rgTally->ItemIndex, 0);
  EXPECT_EQ(form->rgAutoCue->ItemIndex, 0);
  // FaderLaw[193] is 12121, half of it is 6060, and 193 * 256 gives 49408.
  EXPECT_EQ(form->eInHand->Text, String("49408"));
  EXPECT_EQ(Refreshing, 0);
}

// Both 9 and 10 show the last item. Anything above 10 shows as off, among it 255, the 00FF that
// switching a phone off writes.
TEST_F(ConsoleSettingsTest, PhoneRegisterValuesAsShown) {
  Connect();
  struct Case {
    uint16_t value;
    int item;
  } cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, 9}, {11, 0}, {255, 0}};
  for (const Case& c : cases) {
    console.Console().SetRegister(0x348, c.value);
    form->RefreshSettings();
    EXPECT_EQ(form->rgPhone1Chan->ItemIndex, c.item) << c.value;
  }
}

// The stored value is half a law entry, and the box shows that entry's index times 256: 1660 is
// half of FaderLaw[125], 3320, and 125 * 256 is 32000. Values above 16383, half of the last entry,
// stay at index 255, shown as 65280.
TEST_F(ConsoleSettingsTest, InHandReadbacks) {
  Connect();
  struct Case {
    uint16_t stored;
    const char* shown;
  } cases[] = {{0, "0"},         {1660, "32000"},  {6060, "49408"},
               {16383, "65280"}, {16384, "65280"}, {65535, "65280"}};
  for (const Case& c : cases) {
    console.Console().SetRegister(0x330, c.stored);
    form->RefreshSettings();
    EXPECT_EQ(form->eInHand->Text, String(c.shown)) << c.stored;
  }
}

TEST_F(ConsoleSettingsTest, SilentConsoleChangesNothingAndSendsNothingElse) {
  Connect();
  console.Console().SetMisbehaviour(SilentConsole().misbehaviour);
  form->RefreshSettings();
  // One time-out for each of the seven registers: a read without a reply does not end the refresh.
  EXPECT_EQ(TimeOuts(), 7);
  for (TRadioGroup* group :
       {form->rgChan1Mic, form->rgChan2Mic, form->rgChan3AD, form->rgChan4AD, form->rgChan9AD,
        form->rgChan10AD, form->rgPhone1Chan, form->rgPhone2Chan, form->rgTally, form->rgAutoCue})
    EXPECT_EQ(group->ItemIndex, -1);
  EXPECT_EQ(form->eInHand->Text, String("32768"));
  // Without a value the Tally and AutoCue commands must not follow their reads, or a silent
  // console would be sent settings nobody chose.
  for (const std::string& command : Sent()) EXPECT_EQ(command.substr(0, 3), "RM ") << command;
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 2000u);
}

TEST_F(ConsoleSettingsTest, LateConsoleGetsNoSettingFromAnotherRegister) {
  Connect();
  sim::Misbehaviour late;
  // Longer than a read's two ticks of 100 ms, so each reply arrives while a later register is
  // being read. Taken for that register's value, it would set a wrong item and could send a TC or
  // AQ command.
  late.reply_delay_ms = 300;
  console.Console().SetMisbehaviour(late);
  form->RefreshSettings();
  PumpFor(400ms);
  for (const std::string& command : Sent()) EXPECT_EQ(command.substr(0, 3), "RM ") << command;
  EXPECT_EQ(form->rgTally->ItemIndex, -1);
  EXPECT_EQ(form->rgAutoCue->ItemIndex, -1);
}

TEST_F(ConsoleSettingsTest, ClickDuringTheRefreshStaysOnScreenUnsent) {
  Connect();
  sim::Misbehaviour late;
  // Short enough for each read to succeed, long enough for the 10 ms clicker to fire while
  // RefreshSettings waits and serves events.
  late.reply_delay_ms = 40;
  console.Console().SetMisbehaviour(late);
  TTimer clicker(nullptr);
  clicker.Interval = 10;
  bool clicked = false;
  clicker.OnTimer = [&](TObject*) {
    // Once the refresh is past the first register, click "Line" on Channel 1.
    if (!clicked && Refreshing && form->rgChan3AD->ItemIndex != -1) {
      clicked = true;
      form->rgChan1Mic->ItemIndex = 1;
    }
  };
  form->RefreshSettings();
  ASSERT_TRUE(clicked);
  EXPECT_EQ(form->rgChan1Mic->ItemIndex, 1);
  for (const std::string& command : Sent()) EXPECT_NE(command.substr(0, 3), "MC ") << command;
  // Window and console now differ: the window shows Line, while bit 0 is still set, which means
  // Mic.
  EXPECT_EQ(console.Console().Register(0x33B) & 1, 1) << "the console keeps its own value";
}

TEST(FaderLawTest, TellingEntries) {
  struct Entry {
    int index, value;
  } entries[] = {{0, 0},      {7, 0},      {8, 1},       {16, 8},      {64, 455},    {125, 3320},
                 {127, 3481}, {128, 3563}, {192, 11934}, {193, 12121}, {254, 27526}, {255, 32767}};
  for (const Entry& e : entries) EXPECT_EQ(FaderLaw[e.index], e.value) << e.index;
  // Equal neighbours are allowed: entries 0 to 7 are all 0.
  for (int i = 1; i < 256; ++i) EXPECT_GE(FaderLaw[i], FaderLaw[i - 1]) << i;
}

TEST(FaderLawTest, InHandIndexOfWhatSetToFaderWrites) {
  // Every index from 18 up reads back as itself; below, repeated entries
  // fold onto the first of their run.
  for (int i = 18; i < 256; ++i) EXPECT_EQ(InHandIndexFor(FaderLaw[i] / 2), i) << i;
  // Halving makes the runs longer than in the table itself: FaderLaw[8] is 1, but 1 / 2 is 0, so
  // index 8 joins the zeros and 9 reads back as 0.
  struct Case {
    int written, readBack;
  } low[] = {{1, 0}, {9, 0}, {11, 10}, {12, 10}, {14, 13}, {17, 16}};
  for (const Case& c : low) EXPECT_EQ(InHandIndexFor(FaderLaw[c.written] / 2), c.readBack);
}
