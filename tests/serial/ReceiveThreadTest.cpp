// The writer, the receive thread's framing, the line ring and stopping, on a
// pseudo-terminal with the stand-in console at the far end.
#include <gtest/gtest.h>

#include <ctime>
#include <thread>

#include "serial/AsyncRxThread.h"
#include "serial/AsyncTx.h"
#include "serial/Link.h"
#include "serial/ReportMessage.h"
#include "tests/serial/LinkTestForm.h"
#include "tests/support/EventPump.h"
#include "tests/support/SimConsole.h"

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

sim::SimOptions SilentConsole() {
  sim::SimOptions options;
  options.misbehaviour.silent = true;
  return options;
}

}  // namespace

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenLink(0), 1);
    form.Memo1->Clear();
  }
  void TearDown() override { CloseLink(); }

  // Takes every line waiting in the ring.
  Lines TakeAll() {
    Lines taken;
    char line[AsyncRxThread::SlotSize];
    while (form.RxThread->LineReady()) {
      form.RxThread->TakeLine(line);
      taken.push_back(line);
    }
    return taken;
  }
  SimConsole console{SilentConsole()};
  LinkTestForm form;
};

TEST_F(LinkTest, WriterPutsExactlyTheTextOnTheWire) {
  form.Tx->Write("RM 038C!");
  form.Tx->Write("");
  form.Tx->Write("WM 0330 067C!");
  ASSERT_TRUE(console.WaitForCommands(2, 5s));
  EXPECT_EQ(console.NewCommands(), (Lines{"RM 038C!", "WM 0330 067C!"}));
  EXPECT_TRUE(form.MemoLines().empty()) << "nothing is reported for good writes";
}

TEST_F(LinkTest, FailingWriteIsReportedOnce) {
  ASSERT_TRUE(console.Console().Vanish());
  form.Tx->Write("RM 038C!");
  EXPECT_EQ(form.MemoLines(), (Lines{"Windows comm write error!!"}));
}

struct FramingCase {
  const char* name;
  std::vector<std::string> pieces;  // each sent on its own, with a pause between
  Lines ring;                       // lines in the ring afterwards
  Lines echoed;                     // memo lines afterwards
};

class FramingTest : public LinkTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(FramingTest, CutsLinesAtCarriageReturns) {
  const FramingCase& c = GetParam();
  for (const std::string& piece : c.pieces) {
    console.Console().SendBytes(piece);
    // The next piece must come in a read of its own: only once the port has
    // taken this one does the 5 ms gap that ends its read begin. On a loaded
    // machine the port may take it late, and the two would be one read.
    ASSERT_TRUE(PumpUntil([&] { return console.Console().PendingOutput() == 0; }, 5s));
    PumpFor(30ms);  // well past the 5 ms gap that ends a read
  }
  // A closing line marks the end of what was sent.
  console.Console().SendLine("END");
  Lines ring;
  ASSERT_TRUE(PumpUntil(
      [&] {
        for (auto& line : TakeAll()) ring.push_back(line);
        // A read's lines are stored first and echoed together after.
        return !ring.empty() && ring.back() == "END" && !form.MemoLines().empty() &&
               form.MemoLines().back() == "END";
      },
      5s));
  ring.pop_back();
  Lines echoed = form.MemoLines();
  echoed.pop_back();
  EXPECT_EQ(ring, c.ring);
  EXPECT_EQ(echoed, c.echoed);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FramingTest,
    ::testing::Values(
        FramingCase{"FourCharacters", {"1A2F\r"}, {"1A2F"}, {"1A2F"}},
        FramingCase{"CrLf", {"1A2F\r\n"}, {"1A2F"}, {"1A2F"}},
        FramingCase{"LoneCarriageReturn", {"\r"}, {""}, {""}},
        FramingCase{"SplitOverTwoReads", {"1A", "2F\r"}, {"1A2F"}, {"1A2F"}},
        FramingCase{"TwoLinesInOneRead", {"AB\rCD\r"}, {"AB", "CD"}, {"AB", "CD"}},
        FramingCase{"NulEndsTheChunk", {std::string("12\0xy", 5), "34\r"}, {"1234"}, {"1234"}},
        FramingCase{
            "ControlAndHighBytesKept", {"a\tb\x80\xff\r"}, {"a\tb\x80\xff"}, {"a\tb\x80\xff"}},
        FramingCase{"OverlongLineIsStoredUnshown",
                    {std::string(1023, 'x') + "y\r"},
                    {std::string(1023, 'x'), "y"},
                    {"y"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The ring tells a line the console ended from a piece cut at the slot's
// length: only the first can be a reply.
TEST_F(LinkTest, TakenLineTellsHowItEnded) {
  console.Console().SendBytes(std::string(1023, 'A') + "BC\r");
  ASSERT_TRUE(PumpUntil([&] { return form.RxThread->LineReady(); }, 5s));
  char line[AsyncRxThread::SlotSize];
  EXPECT_EQ(form.RxThread->TakeLine(line), LineEnd::Cut);
  EXPECT_EQ(std::string(line), std::string(1023, 'A'));
  ASSERT_TRUE(PumpUntil([&] { return form.RxThread->LineReady(); }, 5s));
  EXPECT_EQ(form.RxThread->TakeLine(line), LineEnd::CarriageReturn);
  EXPECT_STREQ(line, "BC");
}

TEST_F(LinkTest, RingAnswersReadyOnlyWhileALineWaits) {
  EXPECT_FALSE(form.RxThread->LineReady());
  console.Console().SendLine("0012");
  ASSERT_TRUE(PumpUntil([&] { return form.RxThread->LineReady(); }, 5s));
  char line[AsyncRxThread::SlotSize];
  form.RxThread->TakeLine(line);
  EXPECT_STREQ(line, "0012");
  EXPECT_FALSE(form.RxThread->LineReady());
}

// The memo keeps the order in which things happened: a line can be taken
// only once it is shown, so whatever is reported about it comes below it.
// Between pumps the ring is watched without serving the echo, which is when
// a line stored ahead of its echo would be found.
TEST_F(LinkTest, LineIsShownBeforeItCanBeTaken) {
  for (const char* text : {"0012", "0BAD", "1A2F"}) {
    console.Console().SendLine(text);
    bool ready = false;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!ready && std::chrono::steady_clock::now() < deadline) {
      auto watchUntil = std::chrono::steady_clock::now() + 20ms;
      while (!ready && std::chrono::steady_clock::now() < watchUntil)
        ready = form.RxThread->LineReady();
      if (!ready) Application->ProcessMessages();
    }
    ASSERT_TRUE(ready) << text;
    ASSERT_FALSE(form.MemoLines().empty()) << text << " was taken before it was shown";
    EXPECT_EQ(form.MemoLines().back(), text);
    EXPECT_EQ(TakeAll(), (Lines{text}));
    ReportMessage("after %s", text);
  }
  EXPECT_EQ(form.MemoLines(),
            (Lines{"0012", "after 0012", "0BAD", "after 0BAD", "1A2F", "after 1A2F"}));
}

TEST_F(LinkTest, QuietStopsOnlyTheEcho) {
  form.RxThread->SetQuiet(true);
  console.Console().SendLine("0012");
  ASSERT_TRUE(PumpUntil([&] { return form.RxThread->LineReady(); }, 5s));
  EXPECT_EQ(TakeAll(), (Lines{"0012"}));
  EXPECT_TRUE(form.MemoLines().empty());
}

TEST_F(LinkTest, FullRingKeepsTheOldestLinesInOrder) {
  for (const char* text : {"L1", "L2", "L3", "L4", "L5"}) console.Console().SendLine(text);
  ASSERT_TRUE(PumpUntil([&] { return form.MemoLines().size() == 5; }, 5s));
  // Each line is stored right after its echo; give the last one that moment.
  PumpFor(50ms);
  EXPECT_TRUE(form.RxThread->LineReady()) << "four untaken lines must not read as empty";
  EXPECT_EQ(TakeAll(), (Lines{"L1", "L2", "L3"}));
  // Room again: the next line is kept.
  console.Console().SendLine("L6");
  ASSERT_TRUE(PumpUntil([&] { return form.RxThread->LineReady(); }, 5s));
  EXPECT_EQ(TakeAll(), (Lines{"L6"}));
}

TEST_F(LinkTest, StopEndsAThreadThatWaitsForData) {
  // Nothing arrives: the thread sits in its read until it is stopped.
  PumpFor(50ms);
  CloseLink();
  EXPECT_EQ(form.RxThread, nullptr);
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
}

TEST_F(LinkTest, ReopenedLinkSeesOnlyItsOwnBytes) {
  console.Console().SendLine("OLD1");
  ASSERT_TRUE(PumpUntil([&] { return form.RxThread->LineReady(); }, 5s));
  CloseLink();
  ASSERT_EQ(OpenLink(0), 1);
  form.Memo1->Clear();
  console.Console().SendLine("NEW1");
  ASSERT_TRUE(
      PumpUntil([&] { return form.RxThread->LineReady() && !form.MemoLines().empty(); }, 5s));
  EXPECT_EQ(TakeAll(), (Lines{"NEW1"}));
  EXPECT_EQ(form.MemoLines(), (Lines{"NEW1"}));
}

TEST_F(LinkTest, VanishedFarEndNeitherHangsNorSpins) {
  ASSERT_TRUE(console.Console().Vanish());
  PumpFor(100ms);
  std::clock_t before = std::clock();
  PumpFor(1000ms);
  double busy = double(std::clock() - before) / CLOCKS_PER_SEC;
  // A thread spinning on a dead port would use about a whole second.
  EXPECT_LT(busy, 0.5);
  CloseLink();
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
}
