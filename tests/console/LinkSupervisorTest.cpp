// Connecting by itself, polling the fader, the port menu and "Refresh".
#include "tests/console/ConsoleFixture.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;

// Runs the form's handlers against a simulated console and checks the commands that arrive there,
// the form's fields and the timer's interval. LinkState decides what a tick of Timer1 does:
// connect, refresh or poll one fader register. Some tests let the timer run, others call
// Timer1Timer themselves so that one tick happens at a known moment. Connect() opens the link
// without starting the polling, so tests that use it set LinkPolling themselves. The timers in the
// last tests fire inside a waiting read, which shows that the form's handlers can be entered again
// during a read.
class LinkSupervisorTest : public ConsoleTest {};

TEST_F(LinkSupervisorTest, StartUpConnectsReadsEverythingThenPolls) {
  form->FormCreate(form);
  EXPECT_EQ(form->LinkState, LinkConnectPending);
  // The first tick comes about a second after the window was created.
  ASSERT_TRUE(PumpUntil([&] { return form->LinkState == LinkPolling; }, 5s));
  // Polls come 300 ms apart, so 700 ms has room for two of them: the two RM 038C! that end the
  // expected list.
  PumpFor(700ms);
  Commands sent = console.NewCommands();
  Commands expected = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!", "TC +!",
                       "RM 033F!", "AQ -!",    "RM 0330!", "RM 038C!", "RM 038C!"};
  // Must stop the test when it fails, because the next line forms sent.begin() + 11.
  ASSERT_GE(sent.size(), expected.size());
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 11), expected);
  // A slow run may fit in more than two polls, so the count is left open, but whatever follows the
  // read-back must be a poll.
  for (size_t i = 11; i < sent.size(); ++i) EXPECT_EQ(sent[i], "RM 038C!");
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 300u);

  // The groups show the console's start state.
  EXPECT_EQ(form->rgChan1Mic->ItemIndex, 0);
  EXPECT_EQ(form->rgChan2Mic->ItemIndex, 1);
  EXPECT_EQ(form->rgChan3AD->ItemIndex, 1);
  EXPECT_EQ(form->rgChan4AD->ItemIndex, 0);
  EXPECT_EQ(form->rgChan9AD->ItemIndex, 1);
  EXPECT_EQ(form->rgChan10AD->ItemIndex, 0);
  EXPECT_EQ(form->rgPhone1Chan->ItemIndex, 2);
  EXPECT_EQ(form->rgPhone2Chan->ItemIndex, 0);
  EXPECT_EQ(form->rgTally->ItemIndex, 1);
  EXPECT_EQ(form->rgAutoCue->ItemIndex, 1);
  EXPECT_EQ(form->eInHand->Text, String("32000"));
  EXPECT_EQ(form->eFaderReading->Text, String("6000"));

  // A second refresh of the same values sends no tally or AutoCue command.
  form->Refresh1Click(form->Refresh1);
  ASSERT_TRUE(PumpUntil([&] { return form->LinkState == LinkPolling; }, 5s));
  for (const std::string& command : Sent()) EXPECT_EQ(command.substr(0, 3), "RM ") << command;
}

TEST_F(LinkSupervisorTest, PollShowsAChangedReadingOnTheUpsideDownTrackBar) {
  Connect();
  form->LinkState = LinkPolling;
  struct Step {
    int reading, position;
    const char* shown;
  } steps[] = {{100, 65436, "100"}, {0, 65536, "0"}, {65535, 1, "65535"}};
  // The track bar runs the other way round: its position is 65536 minus the reading, so 100 gives
  // 65436 and 65535 gives 1.
  for (const Step& step : steps) {
    console.Console().SetRegister(0x38C, static_cast<uint16_t>(step.reading));
    form->Timer1Timer(form->Timer1);
    EXPECT_EQ(form->ProgressBar1->Position, step.position) << step.reading;
    EXPECT_EQ(form->eFaderReading->Text, String(step.shown));
    EXPECT_EQ(LastFaderReading, step.reading);
  }
  // The same reading again changes nothing, even a thumb moved by hand.
  form->ProgressBar1->Position = 5000;
  // The register still holds 65535 from the last step. If the poll drew it again, the thumb would
  // jump from 5000 back to 1.
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(form->ProgressBar1->Position, 5000);
}

TEST_F(LinkSupervisorTest, PollLeavesTheDisplayAloneWhenNoReplyCame) {
  Connect();
  form->LinkState = LinkPolling;
  console.Console().SetMisbehaviour(SilentConsole().misbehaviour);
  form->Timer1Timer(form->Timer1);
  // These two values do not belong together: a reading of 32768 would put the thumb at 32768, not
  // at 16000. Drawing from a reading would therefore show up here.
  EXPECT_EQ(form->ProgressBar1->Position, 16000);
  EXPECT_EQ(form->eFaderReading->Text, String("32768"));
  EXPECT_EQ(TimeOuts(), 1);
  // One time-out stretches the interval from 300 ms to 2000 ms, so a silent console is asked less
  // often.
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 2000u);
}

TEST_F(LinkSupervisorTest, AnotherFaderPollsItsOwnRegister) {
  Connect();
  form->LinkState = LinkPolling;
  ChooseFader("3");
  // SelectedFader counts from 0, so fader 3 is index 2 and its register is 0x38C + 2 = 0x38E.
  EXPECT_EQ(SelectedFader, 2);
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(Sent(), (Commands{"RM 038E!"}));
  EXPECT_EQ(form->eFaderReading->Text, String("18000"));
}

TEST_F(LinkSupervisorTest, ChoosingThePortWhoseLinkIsOpenDoesNothing) {
  StartUp();
  ASSERT_NE(PortHandle, INVALID_HANDLE_VALUE);
  const HANDLE open = PortHandle;
  // Memo and command list are emptied after start-up, so the checks below see only what the click
  // causes.
  form->Memo1->Clear();
  console.NewCommands();
  form->COM11Click(form->COM11);
  EXPECT_EQ(PortHandle, open);
  EXPECT_TRUE(form->COM11->Checked);
  EXPECT_TRUE(MemoLines().empty());
  EXPECT_TRUE(Sent().empty());
}

// COM1 is the port chosen last, but its link is not open: before the first
// tick, and after a failed choice of COM2. Choosing COM1 opens it and reads
// the console back.
class ChosenPortNotOpenTest : public LinkSupervisorTest,
                              public ::testing::WithParamInterface<bool> {};

TEST_P(ChosenPortNotOpenTest, ChoosingItOpensItAndReadsBack) {
  const bool afterFailedChoice = GetParam();
  if (afterFailedChoice) {
    StartUp();
    form->COM21Click(form->COM21);  // COM2 leads nowhere
  } else {
    form->FormCreate(form);
  }
  // Both ways in lead to the same state: index 0 with no open handle. The index alone therefore
  // cannot tell whether COM1 is in use.
  ASSERT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  ASSERT_EQ(PortIndex, 0);
  console.NewCommands();
  // After a start-up the group already shows 0 for this channel, so only a new read can turn it to
  // 1.
  console.Console().SetRegister(0x33B, 0x0002);  // channel 1 became a line input

  form->COM11Click(form->COM11);
  EXPECT_NE(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(form->COM11->Checked);
  EXPECT_EQ(form->LinkState, LinkPolling);
  Commands sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "RM 033B!");
  EXPECT_EQ(form->rgChan1Mic->ItemIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(BeforeTheFirstTickAndAfterAFailedChoice, ChosenPortNotOpenTest,
                         ::testing::Bool());

TEST_F(LinkSupervisorTest, FailedPortChoiceClearsTheMarksAndKeepsPolling) {
  StartUp();
  ASSERT_EQ(form->LinkState, LinkPolling);
  form->COM21Click(form->COM21);  // COM2 leads nowhere
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  // The index stays on COM1 although no link is open, which is where the second case of
  // ChosenPortNotOpenTest begins.
  EXPECT_EQ(PortIndex, 0);
  for (TMenuItem* item : {form->COM11, form->COM21, form->COM31, form->COM41})
    EXPECT_FALSE(item->Checked);
  EXPECT_EQ(MemoLines().back(), MissingDevicePath(2) + ": no such device");
  EXPECT_EQ(form->LinkState, LinkPolling);
  // Polling without a link: each tick times out at once, and the next one
  // comes two seconds later.
  form->Memo1->Clear();
  console.NewCommands();
  PumpFor(4500ms);
  // Ticks 2 s apart fit about twice into 4.5 s; the bounds leave one either way for timing.
  EXPECT_GE(TimeOuts(), 1);
  EXPECT_LE(TimeOuts(), 3);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(LinkSupervisorTest, GoodPortChoiceMarksItReadsAndPolls) {
  SimConsole second;
  PointPorts(console.Path(), "", "", second.Path());
  StartUp();
  console.NewCommands();
  form->COM41Click(form->COM41);
  EXPECT_EQ(PortIndex, 3);
  EXPECT_TRUE(form->COM41->Checked);
  EXPECT_FALSE(form->COM11->Checked);
  EXPECT_EQ(form->LinkState, LinkPolling);
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 300u);
  Commands onSecond = second.NewCommands();
  // Calling front() on an empty list is undefined, so an empty one ends the test here.
  ASSERT_FALSE(onSecond.empty());
  EXPECT_EQ(onSecond.front(), "RM 033B!");
  EXPECT_TRUE(Sent().empty()) << "the old console hears nothing more";
}

TEST_F(LinkSupervisorTest, PortChoiceDuringAReadWaitsForIt) {
  SimConsole second;
  PointPorts(console.Path(), "", "", second.Path());
  Connect();
  form->LinkState = LinkPolling;
  sim::Misbehaviour late;
  late.reply_delay_ms = 60;  // within the read's time-out of two ticks
  console.Console().SetMisbehaviour(late);
  TTimer chooser(nullptr);
  // A tick every 10 ms falls several times into the 60 ms the reply takes.
  chooser.Interval = 10;
  bool chosenDuringWait = false;
  chooser.OnTimer = [&](TObject*) {
    if (ReadWaiting() && !chosenDuringWait) {
      chosenDuringWait = true;
      form->COM41Click(form->COM41);
      EXPECT_NE(PortIndex, 3) << "the link under a waiting read stays open";
    }
  };
  form->Timer1Timer(form->Timer1);
  // Without a click made during the wait, the checks below would also pass for an ordinary choice.
  ASSERT_TRUE(chosenDuringWait);
  EXPECT_EQ(PortIndex, 3) << "the choice was carried out after the read";
  EXPECT_TRUE(form->COM41->Checked);
  EXPECT_EQ(second.NewCommands().front(), "RM 033B!");
}

TEST_F(LinkSupervisorTest, TickDuringAReadIsDropped) {
  Connect();
  form->LinkState = LinkPolling;
  sim::Misbehaviour late;
  late.reply_delay_ms = 60;  // within the read's time-out of two ticks
  console.Console().SetMisbehaviour(late);
  TTimer ticker(nullptr);
  ticker.Interval = 10;
  int ticksDuringWait = 0;
  ticker.OnTimer = [&](TObject*) {
    if (ReadWaiting()) {
      ++ticksDuringWait;
      form->Timer1Timer(form->Timer1);
    }
  };
  form->Timer1Timer(form->Timer1);
  EXPECT_GE(ticksDuringWait, 1);
  // The outer tick sent its one read; the ticks nested in its wait returned without sending a
  // second.
  EXPECT_EQ(Sent(), (Commands{"RM 038C!"}));
}

TEST_F(LinkSupervisorTest, RefreshWithinTheFirstSecondReplacesTheConnect) {
  form->FormCreate(form);
  form->Refresh1Click(form->Refresh1);
  EXPECT_EQ(form->LinkState, LinkRefreshPending);
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(form->LinkState, LinkPolling);
  // The refresh runs without an open port, so its reads time out one by one: seven, as many as the
  // RM commands ahead of the first RM 038C! at start-up.
  EXPECT_EQ(TimeOuts(), 7);
}
