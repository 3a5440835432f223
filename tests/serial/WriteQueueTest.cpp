// The writer's queue, on a line whose far end the test holds: the texts
// given while a write is slow go out after it, in order and each whole, as
// soon as the line takes bytes; a write that the far end does not take
// within the write limit loses the line, and the texts behind it are not
// sent, in one line of the memo.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "serial/AsyncTx.h"
#include "serial/Link.h"
#include "tests/serial/LinkTestForm.h"
#include "tests/support/EventPump.h"
#include "tests/support/HeldLine.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

// Hang checks only: the write limit itself is 2 s.
const auto HangLimit = 20s;
// More than a pseudo-terminal holds: its write stays in flight until the
// far end takes what arrived.
const std::string Filler(256 * 1024, 'x');

class WriteQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(line.Path().empty());
    PointPorts(line.Path());
    ASSERT_EQ(OpenLink(0), 1);
    form.Memo1->Clear();
  }
  void TearDown() override { CloseLink(); }

  // Writes the text and keeps how it ended, in the order told.
  void Write(const std::string& text) {
    form.Tx->Write(text.c_str(), [this, text](bool whole) {
      ended.push_back((whole ? "whole " : "not sent ") + text.substr(0, 16));
    });
  }
  // Takes what arrives until `count` bytes have, while the window handles
  // its events.
  std::string TakeWhilePumping(size_t count) {
    std::string taken;
    PumpUntil(
        [&] {
          taken += line.Take();
          return taken.size() >= count;
        },
        HangLimit);
    return taken;
  }

  HeldLine line;
  LinkTestForm form;
  Lines ended;
};

const Lines Trims = {"TR 012000!", "TR 022000!", "TR 032000!", "TR 042000!", "TR 052000!",
                     "TR 062000!", "TR 072000!", "TR 082000!", "TR 092000!", "TR 102000!"};

}  // namespace

TEST_F(WriteQueueTest, ABurstBehindASlowWriteGoesOutInOrderAndWhole) {
  Write(Filler);
  ASSERT_TRUE(form.Tx->Busy()) << "the far end has taken nothing yet";
  std::string expected = Filler;
  Lines told = {"whole " + Filler.substr(0, 16)};
  for (const std::string& trim : Trims) {
    Write(trim);
    expected += trim;
    told.push_back("whole " + trim);
  }
  EXPECT_TRUE(ended.empty()) << "nothing has gone out whole yet";

  EXPECT_EQ(TakeWhilePumping(expected.size()), expected);
  EXPECT_TRUE(PumpUntil([&] { return !form.Tx->Busy(); }, HangLimit));
  EXPECT_EQ(ended, told);
  EXPECT_EQ(form.MemoLines(), Lines{});
  EXPECT_FALSE(LinkDeviceGone());
}

TEST_F(WriteQueueTest, AWriteNotTakenWithinTheLimitLosesTheLineAndWhatWaitsBehindIt) {
  Write(Filler);
  for (const std::string& trim : Trims) Write(trim);
  ASSERT_TRUE(PumpUntil([] { return LinkDeviceGone(); }, HangLimit));
  EXPECT_EQ(form.MemoLines(),
            (Lines{"Windows comm write error!!", "10 commands behind it were not sent"}));
  Lines told = {"not sent " + Filler.substr(0, 16)};
  for (const std::string& trim : Trims) told.push_back("not sent " + trim);
  EXPECT_EQ(ended, told);
  EXPECT_FALSE(form.Tx->Busy());
  // What the line took is part of the first write only.
  const std::string taken = line.Take(100ms) + line.Take();
  EXPECT_EQ(taken.find_first_not_of('x'), std::string::npos);
}

// Closing the link cancels the write in flight; what waited is told as not
// sent, in one line.
TEST_F(WriteQueueTest, ClosingTheLinkTellsWhatWasNotSent) {
  Write(Filler);
  Write(Trims[0]);
  Write(Trims[1]);
  CloseLink();
  EXPECT_EQ(form.MemoLines(), Lines{"3 commands were not sent before the port closed"});
  EXPECT_EQ(ended, (Lines{"not sent " + Filler.substr(0, 16), "not sent " + Trims[0],
                          "not sent " + Trims[1]}));
}
