// An engineer clicking every group as fast as the mouse goes while the
// settings are being read back from a slow console, and on while the fader
// is polled. Each click is handled inside some read's wait; the program must
// send only commands of the table, read every register once per refresh, and
// never start a read inside another.
#include "tests/drills/DrillFixture.h"

namespace {

using namespace std::chrono_literals;

class RapidClicksDrill : public DrillTest {
 protected:
  std::vector<TRadioGroup*> Groups() const {
    return {form->rgChan1Mic, form->rgChan2Mic, form->rgChan3AD,    form->rgChan4AD,
            form->rgChan9AD,  form->rgChan10AD, form->rgPhone1Chan, form->rgPhone2Chan,
            form->rgTally,    form->rgAutoCue};
  }
};

TEST_F(RapidClicksDrill, ClicksDuringReadsKeepToTheTable) {
  sim::Misbehaviour slow;
  slow.reply_delay_ms = 40;
  console.Console().SetMisbehaviour(slow);

  // Every 5 ms the next group gets its next item; the phone groups skip
  // "Off", whose half-second pause would only slow the drill down.
  TTimer clicker(nullptr);
  clicker.Interval = 5;
  int clicks = 0;
  int clicksDuringReads = 0;
  clicker.OnTimer = [&](TObject*) {
    std::vector<TRadioGroup*> groups = Groups();
    TRadioGroup* group = groups[static_cast<size_t>(clicks) % groups.size()];
    int count = group->Items->Count;
    int next = (group->ItemIndex + 1) % count;
    if (next == 0 && count == 10) next = 1;
    if (ReadWaiting()) ++clicksDuringReads;
    ++clicks;
    group->ItemIndex = next;
  };

  StartUp();
  clicker.Enabled = false;
  form->Timer1->Enabled = false;
  ASSERT_EQ(form->LinkState, LinkPolling);
  Commands refresh = Sent();
  ExpectOnlyTableCommands(refresh);
  Commands reads;
  for (const std::string& command : refresh)
    if (IsRead(command)) reads.push_back(command);
  EXPECT_EQ(reads, (Commands{"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!", "RM 033F!",
                             "RM 0330!"}))
      << "one read per register, none started inside another";
  // While the readback sets the groups, only the tallies and AutoCue send.
  for (const std::string& command : WithoutReads(refresh))
    EXPECT_TRUE(command.rfind("TC ", 0) == 0 || command.rfind("AQ ", 0) == 0) << command;
  EXPECT_GE(clicksDuringReads, 10);

  // On through the polls, with the supervisor's own ticks.
  clicker.Enabled = true;
  form->Timer1->Enabled = true;
  PumpFor(1500ms);
  clicker.Enabled = false;
  Commands polling = Sent();
  ExpectOnlyTableCommands(polling);
  for (const std::string& command : polling) {
    if (IsRead(command)) {
      EXPECT_EQ(command, "RM 038C!");
    }
  }
  EXPECT_GE(WithoutReads(polling).size(), 20u);
  EXPECT_FALSE(ReadWaiting());
}

}  // namespace
