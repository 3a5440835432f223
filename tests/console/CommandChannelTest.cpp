// Sending commands, reading registers and the reply time-out.
#include <cstring>
#include <functional>
#include <thread>

#include "platform/vcl/MainThreadQueue.h"
#include "tests/console/ConsoleFixture.h"

using namespace std::chrono_literals;

TEST(HexToIntTest, ReadsFourCharactersAsHex) {
  struct Case {
    const char* text;
    int start, count, value;
  } cases[] = {
      {"1a2F", 0, 4, 0x1A2F},
      {"0012 and more", 0, 4, 18},
      {"12G4", 0, 4, 0x1204},
      {"FFFF", 0, 4, 65535},
      {"FFFF", 0, 0, 0},
      {"FFFF", 0, -1, 0},
      {"xx00ab", 2, 4, 0xAB},
      {"7FFFFFFF", 0, 8, 0x7FFFFFFF},
      {"-1 +", 0, 4, 0x0100},
      // Past eight digits the first ones leave the 32 bits.
      {"123456789", 0, 9, 0x23456789},
      {"FFFF00001234", 0, 12, 0x00001234},
      {"1234567812345678", 0, 16, 0x12345678},
  };
  for (const Case& c : cases) EXPECT_EQ(HexToInt(c.text, c.start, c.count), c.value) << c.text;
  // A NUL counts 0 and does not stop the reading.
  const char withNul[4] = {'1', '\0', '2', '3'};
  EXPECT_EQ(HexToInt(withNul, 0, 4), 0x1023);
}

TEST(ReplyValueTest, FourHexDigitsOrNoValue) {
  struct Case {
    const char* line;
    int value;
  } cases[] = {
      {"1A2F", 0x1A2F},
      {"1a2f", 0x1A2F},
      {"0012 and more", 0x0012},
      {"FFFF", 0xFFFF},
      {"0000", 0},
      {"GHIJ", NoReply},
      {"12G4", NoReply},
      {"-123", NoReply},
      {" 123", NoReply},
      {"1A2", NoReply},
      {"", NoReply},
      {"1A2\r", NoReply},
      {"\xC1\xA2"
       "FF",
       NoReply},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplyValue(c.line), c.value) << c.line;
  // Characters after a NUL within the first four do not make up the value.
  const char cut[5] = {'1', '\0', '2', '3', '\0'};
  EXPECT_EQ(ReplyValue(cut), NoReply);
}

class CommandChannelTest : public ConsoleTest {};

TEST_F(CommandChannelTest, RegisterReadPutsExactlyItsCommandOnTheWire) {
  Connect();
  console.Console().SetRegister(0x38C, 0x1A2F);
  EXPECT_EQ(ReadRegister(0x38C), 0x1A2F);
  EXPECT_EQ(Sent(), (Commands{"RM 038C!"}));
  EXPECT_EQ(ReplyTicks, 2);
}

TEST_F(CommandChannelTest, RegisterWriteSendsWithoutWaiting) {
  Connect();
  console.Console().SetMisbehaviour(SilentConsole().misbehaviour);
  WriteRegister(0x330, 1660);
  EXPECT_EQ(Sent(), (Commands{"WM 0330 067C!"}));
  EXPECT_EQ(console.Console().Register(0x330), 1660);
  EXPECT_EQ(TimeOuts(), 0);
}

TEST_F(CommandChannelTest, NothingIsSentWithoutALink) {
  SendCommand("SV!");
  EXPECT_EQ(form->ReplyCountdown, 0) << "no link: the countdown stays idle";
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CommandChannelTest, ReadWithoutALinkTimesOutAtOnce) {
  EXPECT_EQ(ReadRegister(0x38C), NoReply);
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"RS-232 receive timed out!"}));
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 2000u);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CommandChannelTest, ReadThatGetsNoReplyHasNoValue) {
  Connect();
  console.Console().SetMisbehaviour(SilentConsole().misbehaviour);
  strcpy(ReplyBuffer, "BEEF");  // an earlier read's reply must not be taken for this one
  EXPECT_EQ(ReadRegister(0x38C), NoReply);
  EXPECT_EQ(TimeOuts(), 1);
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 2000u);
  EXPECT_FALSE(ReadWaiting());
}

// A read after the window was held past a tick of Timer2 (a slow write, a
// dialog's first paint) still waits two whole ticks for its reply: the tick
// that fell due while the window was held counts for nothing of the read's.
TEST_F(CommandChannelTest, ReadAfterTheWindowWasHeldWaitsItsTwoTicks) {
  Connect();
  console.Console().SetMisbehaviour(SilentConsole().misbehaviour);
  // Held from just after one tick, past the next one and nearly to the one
  // after: before, the read gave up some 30 ms after its command.
  form->ReplyCountdown = 1;
  ASSERT_TRUE(PumpUntil([&] { return form->ReplyCountdown == 0; }, 5s));
  std::this_thread::sleep_for(170ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadRegister(0x38C), NoReply);
  // Two ticks of 100 ms, less the few milliseconds a timer may come early.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
  EXPECT_EQ(TimeOuts(), 1);
}

TEST_F(CommandChannelTest, ReplyShorterThanFourCharactersHasNoValue) {
  Connect();
  sim::Misbehaviour shortReplies;
  shortReplies.reply_style = sim::ReplyStyle::kShort;
  console.Console().SetMisbehaviour(shortReplies);
  strcpy(ReplyBuffer, "BEEF");
  EXPECT_EQ(ReadRegister(0x38C), NoReply);
}

// Line noise or a console at another baud rate: the line is shown in the
// terminal as it came, and the read has no value, as after a silent console,
// though it is no time-out.
TEST_F(CommandChannelTest, GarbageReplyHasNoValueAndIsStillShown) {
  Connect();
  form->RxThread->SetQuiet(false);
  sim::Misbehaviour garbage;
  garbage.reply_style = sim::ReplyStyle::kGarbage;
  console.Console().SetMisbehaviour(garbage);
  strcpy(ReplyBuffer, "BEEF");
  EXPECT_EQ(ReadRegister(0x38C), NoReply);
  EXPECT_EQ(MemoLines().back(), "GHIJ");
  EXPECT_EQ(TimeOuts(), 0);
}

// A console at another speed, or noise: a run without a carriage return is
// cut at the slot's length into pieces that are stored but never shown, and
// a piece is no reply, whatever hex digits it begins with. Before, a run of
// letters A read as 0xAAAA.
TEST_F(CommandChannelTest, PiecesCutFromNoiseAreNoReply) {
  Connect();
  form->RxThread->SetQuiet(false);
  console.Console().SetRegister(0x38C, 0x0123);
  for (sim::FloodKind flood : {sim::FloodKind::kLetters, sim::FloodKind::kBytes}) {
    sim::Misbehaviour noisy;
    noisy.flood = flood;
    noisy.flood_total_bytes = std::size_t(1) << 30;
    console.Console().SetMisbehaviour(noisy);
    // The noise is on the line before the read: the reply waits behind it.
    ASSERT_TRUE(PumpUntil([&] { return console.Console().PendingOutput() > 0; }, 5s));
    EXPECT_EQ(ReadRegister(0x38C), NoReply) << static_cast<int>(flood);
    EXPECT_EQ(LastReadOutcome(), ReadOutcome::Unreadable);
  }
  EXPECT_EQ(TimeOuts(), 0) << "replies came, though none had a value";
  for (const std::string& line : MemoLines())
    EXPECT_LT(line.size(), 1023u) << "a piece cut from the run is not shown";

  console.Console().SetMisbehaviour(sim::Misbehaviour{});
  // What the flood still had on its way comes first, as a late reply would.
  ASSERT_TRUE(PumpUntil([&] { return console.Console().PendingOutput() == 0; }, 5s));
  EXPECT_EQ(ReadRegister(0x38C), 0x0123);
  EXPECT_EQ(LastReadOutcome(), ReadOutcome::Value);
}

namespace {

// Waits for `done` on the main thread without serving its events, as a
// handler that keeps the main thread busy does.
bool WaitWithoutServing(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

}  // namespace

// What came while the window was busy waits in the port; the purge before a
// read takes it out of the reply, but the terminal still shows all of it,
// the line begun and not ended too. Before, it was lost unshown.
TEST_F(CommandChannelTest, WhatThePurgeTakesIsStillShown) {
  Connect();
  form->RxThread->SetQuiet(false);
  form->Memo1->Clear();
  console.Console().SetRegister(0x38C, 0x0123);
  // Unserved, the receive thread waits with FIRST for the main thread, and
  // reads no more: what follows stays in the port.
  // Timer2 is held while the main thread is kept busy: a tick that fell due
  // meanwhile would come at the read's first pump and the next one soon
  // after, and the read would have as little as a few milliseconds for its
  // reply.
  form->Timer2->Enabled = false;
  console.Console().SendLine("FIRST");
  // The receive thread has read FIRST once it waits for the main thread; the
  // lines sent then stay in the port, which the stand-in's send returns with.
  ASSERT_TRUE(WaitWithoutServing([] { return MainThreadQueue::Instance().CallerWaits(); }, 5s));
  console.Console().SendLine("SECOND");
  console.Console().SendBytes("PART");
  form->Timer2->Enabled = true;
  EXPECT_EQ(ReadRegister(0x38C), 0x0123);
  ASSERT_TRUE(PumpUntil([&] { return MemoLines().size() >= 4; }, 5s));
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{"FIRST", "SECOND", "PART", "0123"}));
}

TEST_F(CommandChannelTest, ReplyFormsThatCarryAValue) {
  Connect();
  console.Console().SetRegister(0x348, 0x00AB);
  for (sim::ReplyStyle style :
       {sim::ReplyStyle::kLowerCase, sim::ReplyStyle::kTrailingText, sim::ReplyStyle::kCrLf}) {
    sim::Misbehaviour misbehaviour;
    misbehaviour.reply_style = style;
    console.Console().SetMisbehaviour(misbehaviour);
    EXPECT_EQ(ReadRegister(0x348), 0xAB) << static_cast<int>(style);
  }
  EXPECT_EQ(TimeOuts(), 0);
}

TEST_F(CommandChannelTest, LineWaitingBeforeTheReadIsNotItsReply) {
  Connect();
  console.Console().SetRegister(0x38C, 0x0123);
  console.Console().SendLine("BEEF");
  ASSERT_TRUE(PumpUntil([&] { return form->RxThread->LineReady(); }, 5s));
  EXPECT_EQ(ReadRegister(0x38C), 0x0123);
}

TEST_F(CommandChannelTest, BytesWithoutALineEndAreNoPartOfTheReply) {
  Connect();
  console.Console().SetRegister(0x33B, 0x0001);
  console.Console().SendBytes("FFFFFFFF");
  PumpFor(50ms);
  EXPECT_EQ(ReadRegister(0x33B), 0x0001);
}

// Bytes without a line end that came just before the command (a console
// finishing something of its own, line noise) must not become the front of
// the reply, whether they came within the 5 ms that join bytes into one
// read or after.
TEST_F(CommandChannelTest, StrayBytesJustBeforeTheReplyNeverMixWithIt) {
  Connect();
  console.Console().SetRegister(0x33B, 0x1A2F);
  int rightValues = 0;
  for (int round = 0; round < 3; ++round) {
    for (auto before : {1ms, 3ms, 10ms}) {
      console.Console().SendBytes("0B");
      std::this_thread::sleep_for(before);
      int value = ReadRegister(0x33B);
      EXPECT_TRUE(value == 0x1A2F || value == NoReply)
          << std::hex << value << ", stray bytes " << before.count() << " ms before";
      rightValues += value == 0x1A2F;
    }
  }
  EXPECT_GT(rightValues, 0) << "the reply itself must still be read";
}

TEST_F(CommandChannelTest, LateReplyIsNeverTakenByTheNextRead) {
  Connect();
  sim::Misbehaviour late;
  late.reply_delay_ms = 300;  // past the time-out of two ticks
  console.Console().SetMisbehaviour(late);
  console.Console().SetRegister(0x33B, 0x0001);
  console.Console().SetRegister(0x348, 0x0005);
  EXPECT_EQ(ReadRegister(0x33B), NoReply);
  EXPECT_NE(ReadRegister(0x348), 0x0001);
  console.Console().SetMisbehaviour(sim::Misbehaviour{});
  EXPECT_EQ(ReadRegister(0x348), 0x0005);
}

TEST_F(CommandChannelTest, CommandSentDuringAWaitLengthensIt) {
  Connect();
  // The reply comes after 350 ms, later than a read's time-out of two ticks;
  // the commands sent meanwhile re-arm the countdown each time.
  sim::Misbehaviour late;
  late.reply_delay_ms = 350;
  console.Console().SetMisbehaviour(late);
  console.Console().SetRegister(0x38C, 0x0042);
  TTimer clicker(nullptr);
  clicker.Interval = 40;
  int clicks = 0;
  clicker.OnTimer = [&](TObject*) {
    if (ReadWaiting() && clicks < 12) {
      ++clicks;
      SendCommand("SV!");
    }
  };
  EXPECT_EQ(ReadRegister(0x38C), 0x0042);
  EXPECT_GE(clicks, 2);
  EXPECT_EQ(TimeOuts(), 0);
}

TEST_F(CommandChannelTest, TickLeavesAnIdleCountdownAtZero) {
  form->ReplyCountdown = 0;
  form->Timer2Timer(form->Timer2);
  EXPECT_EQ(form->ReplyCountdown, 0);
  form->ReplyCountdown = 2;
  form->Timer2Timer(form->Timer2);
  EXPECT_EQ(form->ReplyCountdown, 1);
}
