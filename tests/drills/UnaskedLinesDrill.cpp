// A console that talks unasked, against the rule that it sends nothing while
// a reply is awaited. An unasked line that comes during a read may be taken
// as that read's reply; the program must still finish its work, keep to the
// commands of the table and stay usable.
#include "tests/drills/DrillFixture.h"

namespace {

using namespace std::chrono_literals;

class UnaskedLinesDrill : public DrillTest {};

TEST_F(UnaskedLinesDrill, RefreshAndPollsFinishAndKeepToTheTable) {
  // Replies come a little late, so that an unasked line falls into every
  // wait.
  sim::Misbehaviour chatty;
  chatty.unasked_every_ms = 15;
  chatty.unasked_text = "0BAD";
  chatty.reply_delay_ms = 30;
  console.Console().SetMisbehaviour(chatty);

  StartUp();
  ASSERT_EQ(form->LinkState, LinkPolling);
  for (int i = 0; i < 5; ++i) form->Timer1Timer(form->Timer1);

  Commands sent = Sent();
  ExpectOnlyTableCommands(sent);
  // Whatever the readback took for the tally and AutoCue registers, it sent
  // at most one command for each.
  for (const std::string& command : WithoutReads(sent))
    EXPECT_TRUE(command.rfind("TC ", 0) == 0 || command.rfind("AQ ", 0) == 0) << command;
  EXPECT_LE(WithoutReads(sent).size(), 2u);
  EXPECT_FALSE(ReadWaiting());

  // The engineer's choices still go out, and the terminal shows the chatter.
  form->rgChan1Mic->ItemIndex = form->rgChan1Mic->ItemIndex == 1 ? 0 : 1;
  EXPECT_EQ(WithoutReads(Sent()).size(), 1u);
  form->bTerminalClick(form->bTerminal);
  EXPECT_TRUE(PumpUntil([&] { return MemoCount("0BAD") >= 3; }, 5s));
}

}  // namespace
