// A console that floods the line with a megabyte that holds no line end:
// hex digits, or NUL and high bytes. In the terminal view and in the settings
// view the program must keep taking what comes, stay responsive to the
// engineer, and show lines again once the console talks sense.
#include <unistd.h>

#include <string>

#include "platform/vcl/UserInput.h"
#include "tests/drills/DrillFixture.h"
#include "tests/drills/ThreadReads.h"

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

  // Starts a flood of one megabyte; returns how much had been read before.
  // Two megabytes a second: the flood lasts long enough for the engineer to
  // act while it runs.
  size_t StartFlood(sim::FloodKind kind) {
    size_t before = BytesReadBesideTheMainThread(getpid());
    sim::Misbehaviour flood;
    flood.flood = kind;
    flood.flood_total_bytes = Megabyte;
    flood.flood_bytes_per_second = 2 * Megabyte;
    console.Console().SetMisbehaviour(flood);
    return before;
  }
  // Waits until the whole flood has been read from the line.
  bool FloodTaken(size_t before) {
    return PumpUntil([&] { return BytesReadBesideTheMainThread(getpid()) - before >= Megabyte; },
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
  size_t before = StartFlood(sim::FloodKind::kBytes);

  // The engineer types while the flood runs; the line goes out.
  PumpFor(50ms);
  ClickControl(form->Memo1);
  TypeText(form->Memo1, "SV!\r");
  EXPECT_TRUE(console.WaitForCommands(1, 10s));
  EXPECT_EQ(console.NewCommands(), Commands{"SV!"});

  ASSERT_TRUE(FloodTaken(before));
  ConsoleTalksSense();
  console.Console().SendLine("DONE");
  EXPECT_TRUE(PumpUntil([&] { return !MemoLines().empty() && MemoLines().back() == "DONE"; }, 10s));
}

TEST_F(FloodDrill, SettingsViewKeepsSendingChoicesAndReadsRightAfter) {
  size_t before = StartFlood(sim::FloodKind::kNoise);

  // A choice made during the flood goes out, and polling goes on.
  PumpFor(50ms);
  ClickRadioItem(form->rgChan2Mic, 0);
  EXPECT_TRUE(PumpUntil([&] { return Count(AllSent(), "MC 2+!") == 1; }, 10s));
  const size_t polls = Count(AllSent(), "RM 038C!");
  EXPECT_TRUE(PumpUntil([&] { return Count(AllSent(), "RM 038C!") >= polls + 2; }, 10s));

  ASSERT_TRUE(FloodTaken(before));
  ConsoleTalksSense();
  // What was left of the flood may be taken for one reading; the next ones
  // are the console's again.
  console.Console().SetRegister(0x38C, 12345);
  EXPECT_TRUE(PumpUntil([&] { return form->eFaderReading->Text == String("12345"); }, 10s));
  ExpectOnlyTableCommands(AllSent());
}

}  // namespace
