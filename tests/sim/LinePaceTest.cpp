#include "sim/LinePace.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

using std::chrono::nanoseconds;

TEST(CharacterTime, IsTenBitsAtTheBaud) {
  struct Case {
    int baud;
    long long nanoseconds;
  };
  const Case cases[] = {
      {38400, 260'416},                              // 10 / 38400 s, to the nanosecond below
      {9600, 1'041'666}, {1200, 8'333'333}, {0, 0},  // no pacing
      {-300, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterTime(c.baud).count(), c.nanoseconds) << c.baud;
}

class LinePaceTest : public ::testing::Test {
 protected:
  static constexpr nanoseconds kCharacter{1000};
  const PaceClock::time_point t0 = PaceClock::time_point{} + std::chrono::hours(1);
  PaceClock::time_point At(long long characters) const { return t0 + kCharacter * characters; }

  LinePace pace_{kCharacter};
};

TEST_F(LinePaceTest, EachCharacterIsThroughOneCharacterTimeAfterTheOneBefore) {
  pace_.Add(t0, 5);
  EXPECT_EQ(pace_.Through(t0), 0u);
  EXPECT_EQ(pace_.Through(At(1) - nanoseconds(1)), 0u);
  EXPECT_EQ(pace_.Through(At(1)), 1u);
  EXPECT_EQ(pace_.Through(At(3) + nanoseconds(999)), 3u);
  EXPECT_EQ(pace_.Through(At(500)), 5u);  // a late look finds all of them
  EXPECT_EQ(pace_.ThroughAt(4), At(5));
  EXPECT_EQ(pace_.ThroughAt(5), std::nullopt);
}

TEST_F(LinePaceTest, CharactersTakenLeaveTheRestOnTheirOwnTimes) {
  pace_.Add(t0, 5);
  pace_.Take(pace_.Through(At(2)));
  EXPECT_EQ(pace_.Waiting(), 3u);
  EXPECT_EQ(pace_.ThroughAt(0), At(3));
  // Taken late, the pace does not drift: the rest keep their times.
  pace_.Take(pace_.Through(At(4) + nanoseconds(500)));
  EXPECT_EQ(pace_.ThroughAt(0), At(5));
}

TEST_F(LinePaceTest, CharactersHandedOverWhileOthersWaitQueueBehindThem) {
  pace_.Add(t0, 3);
  pace_.Add(At(1), 2);
  EXPECT_EQ(pace_.ThroughAt(4), At(5));
  // Handed over once the line is idle again, a character takes its own time
  // from then; handed over while the last one is still going, it follows it.
  pace_.Take(pace_.Through(At(5)));
  pace_.Add(At(100), 1);
  EXPECT_EQ(pace_.ThroughAt(0), At(101));
  pace_.Take(1);
  pace_.Add(At(100) + nanoseconds(10), 1);
  EXPECT_EQ(pace_.ThroughAt(0), At(102));
}

TEST_F(LinePaceTest, ACutLineStartsAgainIdle) {
  pace_.Add(t0, 1000);
  pace_.Clear();
  EXPECT_EQ(pace_.Waiting(), 0u);
  pace_.Add(At(2), 1);
  EXPECT_EQ(pace_.ThroughAt(0), At(3));
}

TEST(LinePace, WithoutPacingEverythingIsThroughAtOnce) {
  LinePace pace{nanoseconds(0)};
  const auto now = PaceClock::now();
  pace.Add(now, 40);
  EXPECT_EQ(pace.Through(now), 40u);
}

}  // namespace
}  // namespace sim
