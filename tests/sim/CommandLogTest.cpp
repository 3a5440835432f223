#include "sim/CommandLog.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

using std::chrono::microseconds;

TEST(CommandLog, ALineIsTheMillisecondsThenTheTextAsReceived) {
  struct Case {
    long long us;
    std::string text;
    std::string line;
  };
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

}  // namespace
}  // namespace sim
