/*
 * Checks how a log entry becomes a line of text, and how a log of fixed size drops its oldest
 * entries while their numbering goes on.
 */
#include "sim/CommandLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

using std::chrono::microseconds;

TEST(CommandLog, ALineIsTheMillisecondsThenTheTextAsReceived) {
  struct Case {
    long long us;
    std::string text;
    std::string line;
  };
  // Microseconds are cut, not rounded: 1234567 gives 1234 and 999 gives 0. The number is padded to
  // six places, and a longer one widens the line.
  const Case cases[] = {
      {1234567, "RM 038C!", "  1234 RM 038C!"},
      {999, "SV!", "     0 SV!"},
      {12345678901, "SV!", "12345678 SV!"},
      {5000, "?RM 038c!", "     5 ?RM 038c!"},
      {5000, std::string("?\0\r\n\x80\xFF", 6), "     5 ?\\x00\\x0D\\x0A\\x80\\xFF"},
      {5000, "?a\\b\x7F", "     5 ?a\\\\b\\x7F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatLogLine({microseconds(c.us), c.text}), c.line);
  }
}

TEST(CommandLog, KeepsTheNewestEntriesAndCountsThemAll) {
  CommandLog log(3);
  EXPECT_EQ(log.Total(), 0u);
  for (int i = 0; i < 5; ++i) log.Add({microseconds(i), "SV" + std::to_string(i)});
  EXPECT_EQ(log.Total(), 5u);
  // Of entries 0 to 4 a log of 3 keeps 2, 3 and 4; At takes this running number, not a position
  // among those kept.
  EXPECT_EQ(log.FirstKept(), 2u);
  std::vector<std::string> kept;
  for (const LogEntry& entry : log.Kept()) kept.push_back(entry.text);
  EXPECT_EQ(kept, (std::vector<std::string>{"SV2", "SV3", "SV4"}));
  EXPECT_EQ(log.At(4).text, "SV4");
  EXPECT_EQ(log.At(2).since_start, microseconds(2));
}

}  // namespace
}  // namespace sim
