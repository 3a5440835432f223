// A console that floods the line with a megabyte that holds no line end:
// hex digits, or NUL and high bytes. In the terminal view and in the settings
// view the program must keep taking what comes, stay responsive to the
// engineer, and show lines again once the console talks sense.
#include <string>

#include "platform/vcl/UserInput.h"
#include "tests/drills/DrillFixture.h"

namespace {

using namespace std::chrono_literals;

const size_t Megabyte = 1 << 20;

class FloodDrill : public DrillTest {
 protected:
  void SetUp() override {
    DrillTest::SetUp();
    form->Show();
    StartUp();
    ASSERT_EQ(form->LinkState, LinkPolling);
    Sent();
  }

  // Starts a flood of one megabyte. Two megabytes a second: the flood lasts
  // long enough for the engineer to act while it runs.
  void StartFlood(sim::FloodKind kind) {
    sim::Misbehaviour flood;
    flood.flood = kind;
    flood.flood_total_bytes = Megabyte;
    flood.flood_bytes_per_second = 2 * Megabyte;
    console.Console().SetMisbehaviour(flood);
  }
  // Waits until the line has taken the whole flood: the console has given it
  // all and none of it waits to go, which needs a program that goes on
  // reading. Not a count of the program's reads: the purge before each
  // register read drops what has arrived, and so some of the flood is never
  // read at all.
  bool FloodTaken() {
    return PumpUntil(
        [&] {
          return console.Console().FloodSent() >= Megabyte &&
                 console.Console().PendingOutput() == 0;
        },
        60s);
  }
  // The console stops flooding and finishes the piece it left open.
  void ConsoleTalksSense() {
    console.Console().SetMisbehaviour(sim::Misbehaviour{});
    console.Console().SendBytes("\r");
  }
};

TEST_F(FloodDrill, TerminalViewKeepsTakingTypedLinesAndShowsLinesAfter) {
  ClickControl(form->bTerminal);
  ASSERT_TRUE(form->Memo1->Visible);
  StartFlood(sim::FloodKind::kBytes);

  // The engineer types while the flood runs; the line goes out.
  PumpFor(50ms);
  ClickControl(form->Memo1);
  TypeText(form->Memo1, "SV!\r");
  EXPECT_TRUE(console.WaitForCommands(1, 10s));
  EXPECT_EQ(console.NewCommands(), Commands{"SV!"});

  ASSERT_TRUE(FloodTaken());
  ConsoleTalksSense();
  console.Console().SendLine("DONE");
  EXPECT_TRUE(PumpUntil([&] { return !MemoLines().empty() && MemoLines().back() == "DONE"; }, 10s));
}

TEST_F(FloodDrill, SettingsViewKeepsSendingChoicesAndReadsRightAfter) {
  StartFlood(sim::FloodKind::kNoise);

  // A choice made during the flood goes out, and polling goes on.
  PumpFor(50ms);
  ClickRadioItem(form->rgChan2Mic, 0);
  EXPECT_TRUE(PumpUntil([&] { return Count(AllSent(), "MC 2+!") == 1; }, 10s));
  const size_t polls = Count(AllSent(), "RM 038C!");
  EXPECT_TRUE(PumpUntil([&] { return Count(AllSent(), "RM 038C!") >= polls + 2; }, 10s));

  ASSERT_TRUE(FloodTaken());
  ConsoleTalksSense();
  // What was left of the flood may be taken for one reading; the next ones
  // are the console's again.
  console.Console().SetRegister(0x38C, 12345);
  EXPECT_TRUE(PumpUntil([&] { return form->eFaderReading->Text == String("12345"); }, 10s));
  ExpectOnlyTableCommands(AllSent());
}

}  // namespace
