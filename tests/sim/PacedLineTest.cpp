// The stand-in console on a line of a given speed, seen from the far end of
// a real pseudo-terminal. Only what the line's pace makes impossible is
// checked: that characters came no sooner than their time on the wire. A
// loaded machine only makes them later.

#include <gtest/gtest.h>

#include <string>

#include "sim/ConsoleSim.h"
#include "sim/LinePace.h"
#include "tests/sim/SimOnLine.h"

namespace simtest {
namespace {

using Clock = std::chrono::steady_clock;

// Slow enough that each character takes 8.3 ms, so that a burst of them
// could not pass for paced ones.
constexpr int kBaud = 1200;
const auto kCharacter = sim::CharacterTime(kBaud);

class PacedLine : public SimOnLine {
 protected:
  void SetUp() override {
    sim::SimOptions options;
    options.baud = kBaud;
    StartSim(options);
  }

  // The characters `since` can have brought by `now`, one a character time.
  static long long CharactersBy(Clock::time_point since, Clock::time_point now) {
    return (now - since) / kCharacter;
  }
};

TEST_F(PacedLine, CharactersItSendsComeOneCharacterTimeApart) {
  const std::string text(39, 'A');
  const auto handed_over = Clock::now();
  sim_->SendLine(text);
  std::string received;
  while (received.size() < text.size() + 1) {
    const std::string more = peer_->ReadBytes(1);
    ASSERT_EQ(more.size(), 1u) << "after " << received.size() << " characters";
    received += more;
    // Counted once it is read, so never before it was sent.
    EXPECT_LE(static_cast<long long>(received.size()), CharactersBy(handed_over, Clock::now()))
        << "character " << received.size() << " came too soon";
  }
  EXPECT_EQ(received, text + "\r");
  // 40 characters at 1200 baud take a third of a second on the wire.
  EXPECT_GE(Clock::now() - handed_over, 40 * kCharacter);
}

TEST_F(PacedLine, ACommandIsTakenOnlyOnceItsCharactersCouldHaveArrived) {
  const auto sent = Clock::now();
  ASSERT_TRUE(peer_->Write("RM 0330!"));
  ASSERT_EQ(sim_->WaitForCommand(kLimit), "RM 0330!");
  EXPECT_GE(Clock::now() - sent, 8 * kCharacter);
  // The reply follows on the wire: thirteen characters in all.
  EXPECT_EQ(peer_->ReadLine(), "067C\r");
  EXPECT_GE(Clock::now() - sent, 13 * kCharacter);
}

TEST_F(PacedLine, ReadsInARowAreAnsweredInTurnAtTheLinesPace) {
  const auto sent = Clock::now();
  ASSERT_TRUE(peer_->Write("RM 0330!RM 038C!RM 033B!"));
  EXPECT_EQ(peer_->ReadLine(), "067C\r");
  EXPECT_EQ(peer_->ReadLine(), "1770\r");
  EXPECT_EQ(peer_->ReadLine(), "0001\r");
  // The last reply cannot start before the last command is in: 24
  // characters in, then its own 5 out.
  EXPECT_GE(Clock::now() - sent, 29 * kCharacter);
  EXPECT_EQ(sim_->CommandsSoFar(), (std::vector<std::string>{"RM 0330!", "RM 038C!", "RM 033B!"}));
}

}  // namespace
}  // namespace simtest
