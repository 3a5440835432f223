// Lines as the window's receive thread and brennick-ctl both cut them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/LineFramer.h"
#include "protocol/ReplyValue.h"

namespace {

struct Framed {
  std::string text;
  LineEnd end;
  bool operator==(const Framed& other) const { return text == other.text && end == other.end; }
};

void PrintTo(const Framed& line, std::ostream* out) {
  *out << '"' << line.text << "\" " << (line.end == LineEnd::Cut ? "cut" : "ended");
}

// Each string is what one read brought.
std::vector<Framed> Frame(const std::vector<std::string>& reads, LineFramer* framer = nullptr) {
  LineFramer own;
  if (framer == nullptr) framer = &own;
  std::vector<Framed> lines;
  for (const std::string& read : reads)
    framer->FrameRead(read.data(), read.size(), [&](const char* text, int length, LineEnd end) {
      EXPECT_EQ(text[length], '\0');
      lines.push_back({std::string(text, static_cast<size_t>(length)), end});
    });
  return lines;
}

const LineEnd Ended = LineEnd::CarriageReturn;
const LineEnd Cut = LineEnd::Cut;
const size_t Longest = LineFramer::LongestLine;

}  // namespace

TEST(LineFramerTest, CarriageReturnsEndLinesAndLineFeedsAreDropped) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<Framed> lines;
  } cases[] = {
      {"one line", {"067C\r"}, {{"067C", Ended}}},
      {"line feeds dropped", {"1A2F\r\n0002\r"}, {{"1A2F", Ended}, {"0002", Ended}}},
      {"empty lines", {"\r\r"}, {{"", Ended}, {"", Ended}}},
      {"not ended yet", {"12\n34"}, {}},
      {"spread over reads", {"1A", "2F\r"}, {{"1A2F", Ended}}},
      {"control and high bytes kept", {"a\tb\x80\xff\r"}, {{"a\tb\x80\xff", Ended}}},
      // A NUL ends what its read brought; the next read goes on with the line.
      {"NUL ends the read", {std::string("12\0xy\r", 6), "34\r"}, {{"1234", Ended}}},
      {"NUL first",
       {std::string("\0"
                    "0BAD\r",
                    6),
        "0BAD\r"},
       {{"0BAD", Ended}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Frame(c.reads), c.lines) << c.name;
}

TEST(LineFramerTest, ALongRunIsCutIntoPiecesThatNoConsoleEnded) {
  const std::string run(2 * Longest + 5, 'A');
  EXPECT_EQ(Frame({run + "\r"}), (std::vector<Framed>{{std::string(Longest, 'A'), Cut},
                                                      {std::string(Longest, 'A'), Cut},
                                                      {"AAAAA", Ended}}));
  // One character short of the cut: a whole line that the console ended.
  EXPECT_EQ(Frame({std::string(Longest - 1, 'B') + "\r"}),
            (std::vector<Framed>{{std::string(Longest - 1, 'B'), Ended}}));
  // A cut over many small reads is the same cut.
  std::vector<std::string> reads(Longest, "C");
  EXPECT_EQ(Frame(reads), (std::vector<Framed>{{std::string(Longest, 'C'), Cut}}));
}

TEST(LineFramerTest, TheLineNotYetEndedCanBeSeenAndForgotten) {
  LineFramer framer;
  EXPECT_EQ(Frame({"OLD\rPART"}, &framer), (std::vector<Framed>{{"OLD", Ended}}));
  EXPECT_EQ(framer.Unended(), "PART");
  framer.Clear();
  EXPECT_EQ(framer.Unended(), "");
  EXPECT_EQ(Frame({"IAL\r"}, &framer), (std::vector<Framed>{{"IAL", Ended}}));
}

// Four hex digits at the start of a piece cut from noise are no value; the
// same text that the console ended is.
TEST(LineFramerTest, OnlyALineTheConsoleEndedCarriesAValue) {
  EXPECT_EQ(ReplyValue("AAAA", LineEnd::CarriageReturn), 0xAAAA);
  EXPECT_EQ(ReplyValue("AAAA", LineEnd::Cut), NoReply);
  EXPECT_EQ(ReplyValue("GHIJ", LineEnd::CarriageReturn), NoReply);
  const std::vector<Framed> noise = Frame({std::string(Longest, 'A')});
  ASSERT_EQ(noise.size(), 1u);
  EXPECT_EQ(ReplyValue(noise[0].text.c_str(), noise[0].end), NoReply);
}
