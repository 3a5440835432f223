/*
 * Checks the exact bytes of replies in each style and of the flood patterns. FloodBytes takes an
 * offset and a length, and the tests hold it to giving the same pattern however it is cut into
 * pieces.
 */
#include "sim/WireText.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(WireText, EachReplyStyleShapesTheAnswer) {
  struct Case {
    ReplyStyle style;
    std::uint16_t value;
    // A std::string with an explicit length is needed because the binary reply contains a null
    // byte: four digits, three odd bytes and the carriage return make 8.
    std::string line;
  };
  const Case cases[] = {
      {ReplyStyle::kNormal, 0x1A2F, "1A2F\r"},
      {ReplyStyle::kNormal, 0x0012, "0012\r"},
      {ReplyStyle::kGarbage, 0x0012, "GHIJ\r"},
      {ReplyStyle::kShort, 0x1234, "12\r"},
      {ReplyStyle::kLowerCase, 0x1A2F, "1a2f\r"},
      {ReplyStyle::kTrailingText, 0x0012, "0012 extra\r"},
      {ReplyStyle::kCrLf, 0xFFFF, "FFFF\r\n"},
      {ReplyStyle::kBinary, 0x0012, std::string("0012\0\x80\xFF\r", 8)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatReply(c.value, c.style), c.line) << testing::PrintToString(c.line);
  }
}

TEST(WireText, FloodPiecesJoinIntoOneUnbrokenPattern) {
  for (const FloodKind kind :
       {FloodKind::kLines, FloodKind::kBytes, FloodKind::kNoise, FloodKind::kLetters}) {
    const std::string whole = FloodBytes(kind, 0, 1000);
    ASSERT_EQ(whole.size(), 1000u);
    // The cut at 333 falls inside a five-byte "F00D\r", as 333 = 66 * 5 + 3, so the second piece
    // must resume in mid-line.
    EXPECT_EQ(FloodBytes(kind, 0, 333) + FloodBytes(kind, 333, 667), whole);
  }
  EXPECT_EQ(FloodBytes(FloodKind::kLines, 0, 10), "F00D\rF00D\r");
  // Offset 14 is the E of a run of sixteen hex digits, which then wraps round to 0.
  EXPECT_EQ(FloodBytes(FloodKind::kBytes, 14, 4), "EF01");
  EXPECT_EQ(FloodBytes(FloodKind::kLetters, 7, 5), "AAAAA");
  EXPECT_TRUE(FloodBytes(FloodKind::kNone, 0, 100).empty());
}

TEST(WireText, BytesAndNoiseNeverEndALine) {
  const std::string bytes = FloodBytes(FloodKind::kBytes, 0, 4096);
  EXPECT_EQ(bytes.find_first_of("\r\n"), std::string::npos);
  const std::string noise = FloodBytes(FloodKind::kNoise, 0, 4096);
  bool saw_nul = false;
  bool saw_ff = false;
  for (const char c : noise) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == 0 || byte >= 0x80) << int(byte);
    saw_nul = saw_nul || byte == 0;
    saw_ff = saw_ff || byte == 0xFF;
  }
  EXPECT_TRUE(saw_nul && saw_ff);
}

}  // namespace
}  // namespace sim
