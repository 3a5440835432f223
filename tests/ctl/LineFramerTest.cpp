// Lines as the window's receive thread cuts them.
#include <gtest/gtest.h>

#include <string>

#include "ctl/LineFramer.h"

namespace {

// Hands over all bytes in one Add and takes out the lines that are complete. A rest without a
// carriage return stays in the framer and is lost with it.
std::vector<std::string> Framed(const std::string& bytes) {
  LineFramer framer;
  framer.Add(bytes.data(), bytes.size());
  std::vector<std::string> lines;
  while (framer.HasLine()) lines.push_back(framer.TakeLine());
  return lines;
}

}  // namespace

TEST(LineFramerTest, CarriageReturnsEndLinesAndLineFeedsAreDropped) {
  EXPECT_EQ(Framed("067C\r"), (std::vector<std::string>{"067C"}));
  EXPECT_EQ(Framed("1A2F\r\n0002\r"), (std::vector<std::string>{"1A2F", "0002"}));
  EXPECT_EQ(Framed("\r\r"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(Framed("12\n34"), (std::vector<std::string>{})) << "not ended yet";
  // The lengths are given because the text holds a NUL, at which a plain literal would end. The
  // framer must keep both that and the byte 80.
  EXPECT_EQ(Framed(std::string("1A\0\x80\r", 5)),
            (std::vector<std::string>{std::string("1A\0\x80", 4)}));
}

TEST(LineFramerTest, ALongLineIsCutAtItsLimitAndClearForgetsEverything) {
  std::vector<std::string> lines = Framed(std::string(2 * LineFramer::LongestLine + 5, 'F') + "\r");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), LineFramer::LongestLine);
  EXPECT_EQ(lines[2], "FFFFF");

  LineFramer framer;
  // Leaves one finished line and one begun. Had Clear kept the beginning, the next line would read
  // PARTIAL.
  framer.Add("OLD\rPART", 8);
  framer.Clear();
  framer.Add("IAL\r", 4);
  ASSERT_TRUE(framer.HasLine());
  EXPECT_EQ(framer.TakeLine(), "IAL");
  EXPECT_FALSE(framer.HasLine());
}
