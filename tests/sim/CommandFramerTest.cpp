#include "sim/CommandFramer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

// Frames as "text" for commands and "?text" for the rest, for short tables.
std::vector<std::string> Marked(const std::vector<Frame>& frames) {
  std::vector<std::string> marked;
  for (const Frame& frame : frames) marked.push_back((frame.complete ? "" : "?") + frame.text);
  return marked;
}

std::vector<std::string> FrameAll(const std::string& bytes) {
  CommandFramer framer;
  std::vector<Frame> frames;
  framer.Feed(bytes.data(), bytes.size(), &frames);
  framer.EndOfInput(&frames);
  return Marked(frames);
}

TEST(CommandFramer, CutsTheStreamIntoCommandsAndTheRest) {
  struct Case {
    std::string bytes;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      {"RM 038C!", {"RM 038C!"}},
      {"RM 038C!WM 0330 067C!SV!", {"RM 038C!", "WM 0330 067C!", "SV!"}},
      // Line ends between commands are not logged.
      {"\r\nRM 038C!\r\n\rSV!\n", {"RM 038C!", "SV!"}},
      // A line end before the "!" ends a half-typed command.
      {"RM 038C\rRM 0330!", {"?RM 038C", "RM 0330!"}},
      // Bytes that cannot start a command are kept together as one stray run.
      {"rm 038c!RM 038C!", {"?rm 038c!", "RM 038C!"}},
      {std::string("RM 038C!\0\x80\xFF", 11) + "SV!",
       {"RM 038C!", std::string("?\0\x80\xFF", 4), "SV!"}},
      {"!!SV!", {"?!!", "SV!"}},
      // Stray bytes at the end of the input come out at its end.
      {"SV! 12", {"SV!", "? 12"}},
      // A command in the making waits for more input.
      {"SV!RM 03", {"SV!"}},
      // Commands of the wrong shape are still framed; the parser judges them.
      {"XY 1!rm!", {"XY 1!", "?rm!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(FrameAll(c.bytes), c.frames);
  }
}

TEST(CommandFramer, CommandsSplitAcrossReadsComeOutWhole) {
  const std::string bytes = "RM 038C!\rWM 0330 067C!\nAB 03B!";
  CommandFramer framer;
  std::vector<Frame> frames;
  for (const char byte : bytes) {
    framer.Feed(&byte, 1, &frames);
    framer.EndOfInput(&frames);
  }
  EXPECT_EQ(Marked(frames), (std::vector<std::string>{"RM 038C!", "WM 0330 067C!", "AB 03B!"}));
}

TEST(CommandFramer, ARunWithoutEndIsCutAtTheLimitAndDroppedToItsEnd) {
  const std::string run(1000, 'A');
  CommandFramer framer;
  std::vector<Frame> frames;
  framer.Feed(run.data(), run.size(), &frames);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(frames[0].complete);
  EXPECT_EQ(frames[0].text, std::string(CommandFramer::kMaxCommandBytes, 'A'));
  EXPECT_EQ(framer.dropped_bytes(), run.size() - CommandFramer::kMaxCommandBytes);

  // The dropped run ends at its "!"; the next command is served as usual.
  const std::string rest = "AAAA!SV!";
  framer.Feed(rest.data(), rest.size(), &frames);
  EXPECT_EQ(Marked(frames).back(), "SV!");
  EXPECT_EQ(frames.size(), 2u);
}

TEST(CommandFramer, LongStrayRunsComeOutInPiecesOfTheLimit) {
  const std::string run(CommandFramer::kMaxCommandBytes * 2 + 3, '0');
  const auto frames = FrameAll(run);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].size(), CommandFramer::kMaxCommandBytes + 1);  // with its "?"
  EXPECT_EQ(frames[2], "?000");
}

TEST(CommandFramer, ResetForgetsACommandInTheMaking) {
  CommandFramer framer;
  std::vector<Frame> frames;
  const std::string half = "RM 03";
  framer.Feed(half.data(), half.size(), &frames);
  framer.Reset();
  const std::string next = "38c!SV!";
  framer.Feed(next.data(), next.size(), &frames);
  framer.EndOfInput(&frames);
  EXPECT_EQ(Marked(frames), (std::vector<std::string>{"?38c!", "SV!"}));
}

}  // namespace
}  // namespace sim
