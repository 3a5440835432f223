// The terminal view: switching views, typed lines, the echo.
#include <cstdio>

#include "platform/vcl/UserInput.h"
#include "tests/console/ConsoleFixture.h"

using namespace std::chrono_literals;

// Holds the last line Enter sent, with its carriage return. It is a global and outlives each test.
extern String TypedLine;

// Starts with a console that does not answer, so no reply mixes with the lines a test puts in the
// memo. Tests that need replies set a default sim::Misbehaviour first.
class TerminalViewTest : public ConsoleTest {
 protected:
  TerminalViewTest() : ConsoleTest(SilentConsole()) {}
  void SetUp() override {
    ConsoleTest::SetUp();
    // Without this, a line left by the test before could satisfy an expectation here.
    TypedLine = "";
    form->Show();
  }
  // The same button opens and closes the view, so call this only while the terminal is closed. A
  // failed ASSERT leaves this helper only; the test itself runs on.
  void OpenTerminal() {
    form->Memo1->Clear();
    ClickControl(form->bTerminal);
    ASSERT_TRUE(form->Memo1->Visible);
  }
  // What the memo holds, line by line as stored (not as wrapped).
  void SetMemoText(const std::vector<std::string>& lines) {
    form->Memo1->Clear();
    for (const auto& line : lines) form->Memo1->Lines->Add(line.c_str());
  }
};

TEST_F(TerminalViewTest, ViewsSwitchWithTheirCaptions) {
  Connect();
  // Set by hand, so that going idle on opening and back to polling on closing both show as
  // changes.
  form->LinkState = LinkPolling;
  OpenTerminal();
  EXPECT_TRUE(form->bClearMemo->Visible);
  for (TControl* c : std::initializer_list<TControl*>{
           form->rgChan1Mic, form->rgChan2Mic, form->rgChan3AD, form->rgChan4AD, form->rgChan9AD,
           form->rgChan10AD, form->rgPhone1Chan, form->rgPhone2Chan, form->rgTally, form->rgAutoCue,
           form->Panel1})
    EXPECT_FALSE(c->Visible);
  EXPECT_EQ(form->bTerminal->Caption, String("Close Terminal"));
  EXPECT_EQ(form->LinkState, LinkIdle);
  console.Console().SendLine("HELLO");
  EXPECT_TRUE(PumpUntil([&] { return !MemoLines().empty() && MemoLines().back() == "HELLO"; }, 5s));

  ClickControl(form->bTerminal);
  EXPECT_FALSE(form->Memo1->Visible);
  EXPECT_FALSE(form->bClearMemo->Visible);
  EXPECT_TRUE(form->Panel1->Visible);
  EXPECT_TRUE(form->rgAutoCue->Visible);
  EXPECT_EQ(form->bTerminal->Caption, String("Terminal Window"));
  EXPECT_EQ(form->LinkState, LinkPolling);
  console.Console().SendLine("QUIET");
  // A line that must not appear cannot be waited for, so the event loop gets a fixed time in which
  // a wrong echo would show.
  PumpFor(100ms);
  EXPECT_EQ(MemoLines().back(), "HELLO") << "the echo is off in the settings view";
}

TEST_F(TerminalViewTest, EnterSendsTheLastLineWithCarriageReturn) {
  Connect();
  OpenTerminal();
  TypeText(form->Memo1, "RM 0348!\r");
  EXPECT_EQ(Sent(), (Commands{"RM 0348!"}));
  EXPECT_EQ(TypedLine, String("RM 0348!\r"));
  // The memo took the Enter: the caret is on a new, empty last line.
  TypeText(form->Memo1, "\r");
  // Had the empty line been counted, TypedLine would now be "\r".
  EXPECT_EQ(TypedLine, String("RM 0348!\r")) << "an empty final line is not counted";
}

TEST_F(TerminalViewTest, WhatALineEnterSends) {
  Connect();
  OpenTerminal();
  // Only one empty final line is passed over: after "abc", "", "" Enter still finds an empty line
  // and sends "\r", not "abc\r".
  struct Case {
    const char* name;
    std::vector<std::string> memo;
    const char* sent;
  } cases[] = {
      {"EmptyMemo", {}, "\r"},
      {"TwoEmptyLinesAtTheEnd", {"abc", "", ""}, "\r"},
      {"LastOfSeveral", {"first", "second"}, "second\r"},
  };
  for (const Case& c : cases) {
    SetMemoText(c.memo);
    // Two cases expect the same "\r", so a value left from one must not pass for the next.
    TypedLine = "";
    char enter = '\r';
    // The handler takes the key by reference and could swallow it by changing it. Called directly,
    // it adds no line break to the memo.
    form->Memo1KeyPress(form->Memo1, enter);
    EXPECT_EQ(TypedLine, String(c.sent)) << c.name;
    EXPECT_EQ(enter, '\r') << "the memo still takes the Enter";
  }
}

TEST_F(TerminalViewTest, WrappedLineSendsItsLastPieceOnly) {
  Connect();
  OpenTerminal();
  std::string longLine;
  for (int i = 0; i < 40; ++i) longLine += "WORD" + std::to_string(i) + " ";
  longLine += "TAIL";
  SetMemoText({longLine});
  ASSERT_GT(static_cast<int>(form->Memo1->Lines->Count), 1) << "the line wraps";
  char enter = '\r';
  form->Memo1KeyPress(form->Memo1, enter);
  std::string sent = TypedLine.str();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), '\r');
  std::string piece = sent.substr(0, sent.size() - 1);
  EXPECT_LT(piece.size(), longLine.size());
  // Where the line wraps depends on the memo's width, so the piece is checked as an ending of the
  // line, not against a fixed text.
  EXPECT_EQ(longLine.substr(longLine.size() - piece.size()), piece);
}

// A terminal left open for long: past its bound the oldest lines go, the
// newest stay in order, and Enter still sends the true last line, or of a
// line wider than the memo its last piece only.
TEST_F(TerminalViewTest, TheTerminalKeepsItsNewestLines) {
  Connect();
  OpenTerminal();
  auto numbered = [](int n) {
    char text[16];
    std::snprintf(text, sizeof text, "L%07d", n);
    return std::string(text);
  };
  const int received = TerminalLines + 2500;
  // Handed over as the echo hands them: many lines in one update.
  for (int n = 1; n <= received;) {
    form->Memo1->Lines->BeginUpdate();
    // The inner loop advances n as well, so each update adds up to 500 lines and the last one
    // stops at the total.
    for (int i = 0; i < 500 && n <= received; ++i, ++n)
      form->Memo1->Lines->Add(numbered(n).c_str());
    form->Memo1->Lines->EndUpdate();
  }
  std::vector<std::string> lines = MemoLines();
  ASSERT_GE(lines.size(), static_cast<size_t>(TerminalLines));
  // Trimming may lag behind the bound, but by less than a hundredth of it.
  EXPECT_LT(lines.size(), static_cast<size_t>(TerminalLines + TerminalLines / 100));
  // Numbers start at 1 and the newest is kept: if 10000 of 12500 lines remained, the first would
  // be 2501.
  const int first = received - static_cast<int>(lines.size()) + 1;
  // Mismatches are summed, so that one slip in the order gives one failure and not thousands.
  int outOfPlace = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    outOfPlace += lines[i] != numbered(first + static_cast<int>(i));
  EXPECT_EQ(outOfPlace, 0) << "first kept " << lines.front() << ", last " << lines.back();

  TypeText(form->Memo1, "\r");
  // The console logs a text that is no command with "?" in front. Sent() gives only what came
  // since its last call, so the later check sees the long line's piece alone.
  EXPECT_EQ(Sent(), (Commands{"?" + numbered(received)}));

  std::string longLine;
  for (int i = 0; i < 40; ++i) longLine += "WORD" + std::to_string(i) + " ";
  longLine += "TAIL";
  form->Memo1->Lines->Add(longLine.c_str());
  TypeText(form->Memo1, "\r");
  std::string piece = TypedLine.str().substr(0, TypedLine.str().find('\r'));
  EXPECT_LT(piece.size(), longLine.size());
  EXPECT_EQ(longLine.substr(longLine.size() - piece.size()), piece) << "the last piece, as shown";
  // The console logs the first 64 bytes of a text that is no command.
  EXPECT_EQ(Sent(), (Commands{"?" + piece.substr(0, 64)}));
}

TEST_F(TerminalViewTest, NothingIsSentWithoutAPort) {
  OpenTerminal();
  // A marker no typing here produces: it survives only if Enter leaves TypedLine alone.
  TypedLine = "before\r";
  TypeText(form->Memo1, "RM 0348!\r");
  EXPECT_EQ(TypedLine, String("before\r"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"RM 0348!"})) << "the memo took the typing";
}

TEST_F(TerminalViewTest, OtherKeysOnlyEdit) {
  Connect();
  OpenTerminal();
  TypeText(form->Memo1, "RM 03");
  PressKey(form->Memo1, UserKey::Backspace);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"RM 0"}));
}

TEST_F(TerminalViewTest, ClearEmptiesTheMemoAndTheEchoGoesOn) {
  Connect();
  OpenTerminal();
  console.Console().SendLine("ONE");
  ASSERT_TRUE(PumpUntil([&] { return !MemoLines().empty(); }, 5s));
  ClickControl(form->bClearMemo);
  EXPECT_TRUE(MemoLines().empty());
  console.Console().SendLine("TWO");
  PumpUntil([&] { return !MemoLines().empty(); }, 5s);
  // Exactly one line: "ONE" must not come back with the next echo.
  EXPECT_EQ(MemoLines(), std::vector<std::string>{"TWO"});
}

TEST_F(TerminalViewTest, LinesShownInTheTerminalAreNoReplyLater) {
  Connect();
  console.Console().SetMisbehaviour(sim::Misbehaviour{});
  console.Console().SetRegister(0x38C, 0x0777);
  OpenTerminal();
  // Four hex digits, so the line could pass for a register's value.
  console.Console().SendLine("BEEF");
  // Waiting for both conditions makes sure the line is still held by the receiving thread when the
  // terminal closes. The read below must then return 0x0777, not 0xBEEF.
  ASSERT_TRUE(PumpUntil([&] { return form->RxThread->LineReady() && !MemoLines().empty(); }, 5s));
  EXPECT_EQ(MemoLines().back(), "BEEF");
  ClickControl(form->bTerminal);
  EXPECT_EQ(ReadRegister(0x38C), 0x0777);
}

TEST_F(TerminalViewTest, TerminalOpenedBeforeTheFirstConnectKeepsIt) {
  console.Console().SetMisbehaviour(sim::Misbehaviour{});
  form->FormCreate(form);
  OpenTerminal();
  // Opening the terminal must not turn the pending connect into idle, or the timer step below
  // would not open the port.
  EXPECT_EQ(form->LinkState, LinkConnectPending);
  form->Timer1Timer(form->Timer1);
  ASSERT_NE(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(form->LinkState, LinkIdle) << "no polling while the terminal is shown";
  console.Console().SendLine("SHOWN");
  EXPECT_TRUE(PumpUntil([&] { return !MemoLines().empty() && MemoLines().back() == "SHOWN"; }, 5s));
  ClickControl(form->bTerminal);
  EXPECT_EQ(form->LinkState, LinkPolling);
}

// Connect is never called here, so both clicks must change the state without a receiving thread.
TEST_F(TerminalViewTest, TerminalWithNoThreadYetStillSwitches) {
  OpenTerminal();
  EXPECT_EQ(form->LinkState, LinkIdle);
  ClickControl(form->bTerminal);
  EXPECT_EQ(form->LinkState, LinkPolling);
}
