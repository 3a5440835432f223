// The read and write time-out rules of COMMTIMEOUTS.
#include <gtest/gtest.h>

#include "platform/win32_posix/IoTimeouts.h"

namespace win32_test {
namespace {

using std::chrono::milliseconds;
using win32::ReadRule;
using win32::ReadRuleFor;
using win32::WriteTotalFor;

// Checks how a COMMTIMEOUTS and a byte count become the rule for a read or the total for a write,
// with no port open. A table drives the read cases through ReadRuleFor, and separate tests cover
// the largest values and the write total.
const DWORD kMax = 0xFFFFFFFFu;

struct ReadCase {
  const char* what;
  COMMTIMEOUTS timeouts;
  DWORD bytes;
  bool at_once;
  bool on_first_bytes;
  // An empty optional means no such limit applies, which is not the same as a limit of 0 ms.
  std::optional<milliseconds> interval;
  std::optional<milliseconds> total;
};

TEST(ReadRuleTest, FollowsTheWindowsRules) {
  const ReadCase cases[] = {
      {"all zero: wait for a full buffer", {0, 0, 0, 0, 0}, 1024, false, false, {}, {}},
      {"interval only", {5, 0, 0, 0, 0}, 1024, false, false, milliseconds(5), {}},
      {"totals: multiplier x bytes + constant",
       {0, 10, 100, 0, 0},
       8,
       false,
       false,
       {},
       milliseconds(180)},
      {"interval and constant",
       {5, 0, 250, 0, 0},
       1024,
       false,
       false,
       milliseconds(5),
       milliseconds(250)},
      {"MAXDWORD, 0, 0: return at once", {kMax, 0, 0, 0, 0}, 1024, true, false, {}, {}},
      {"MAXDWORD, MAXDWORD, c: first bytes or c",
       {kMax, kMax, 300, 0, 0},
       1024,
       false,
       true,
       {},
       milliseconds(300)},
  };
  for (const ReadCase& c : cases) {
    ReadRule rule = ReadRuleFor(c.timeouts, c.bytes);
    EXPECT_EQ(rule.complete_at_once, c.at_once) << c.what;
    EXPECT_EQ(rule.complete_on_first_bytes, c.on_first_bytes) << c.what;
    EXPECT_EQ(rule.interval, c.interval) << c.what;
    EXPECT_EQ(rule.total, c.total) << c.what;
  }
}

TEST(ReadRuleTest, HugeTotalDoesNotOverflowIntoThePast) {
  // kMax - 1 keeps clear of the special MAXDWORD meanings. The exact total is near 1.8e19 ms, more
  // than a signed 64-bit count can hold.
  ReadRule rule = ReadRuleFor({0, kMax - 1, kMax - 1, 0, 0}, kMax);
  ASSERT_TRUE(rule.total);
  EXPECT_GT(*rule.total, std::chrono::hours(24 * 365));
  // The total must also leave room for the current time, or the deadline would wrap round to
  // before now.
  auto deadline = win32::Clock::now() + *rule.total;
  EXPECT_GT(deadline, win32::Clock::now());
}

TEST(WriteTotalTest, MultiplierTimesBytesPlusConstant) {
  // 2 ms x 5 bytes + 10 ms = 20 ms.
  EXPECT_EQ(WriteTotalFor({0, 0, 0, 2, 10}, 5), milliseconds(20));
  EXPECT_EQ(WriteTotalFor({0, 0, 0, 0, 0}, 5), std::nullopt);
}

}  // namespace
}  // namespace win32_test
