// The terminal view: what the engineer types goes to the console, what the
// console sends is shown, and polling rests while the view is open.
#include <thread>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"

namespace {

using namespace std::chrono_literals;

class TerminalTest : public ProgramTest {};

TEST_F(TerminalTest, TypedLinesGoOutAndConsoleLinesAreShown) {
  sim::ConsoleSim& console = AddConsole(1);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(console, Poll, 1, 20s));

  user_->Click(place::TerminalButton);
  // A poll already under way may still finish; after that, none.
  std::this_thread::sleep_for(700ms);
  const size_t pollsWhileOpen = Count(console.CommandsSoFar(), Poll);
  const size_t from = console.CommandsSoFar().size();

  user_->Click(place::Memo);
  user_->Key("ctrl+End");
  user_->Type("RM 0348!");
  user_->Key("Return");
  ASSERT_TRUE(WaitForCommand(console, "RM 0348!", 1, 10s));

  // A line from the console lands as the memo's last line. Enter on the
  // empty line after it sends the last line the memo counts: that one.
  console.SendLine("AB 04B!");
  std::this_thread::sleep_for(1s);
  user_->Key("ctrl+End");
  user_->Key("Return");
  ASSERT_TRUE(WaitForCommand(console, "AB 04B!", 1, 10s)) << "the console's line was not shown";
  EXPECT_EQ(CommandsAfter(console, from), (Commands{"RM 0348!", "AB 04B!"}));
  EXPECT_EQ(Count(console.CommandsSoFar(), Poll), pollsWhileOpen) << "no polling in the terminal";

  // Closing the terminal resumes polling.
  user_->Click(place::TerminalButton);
  EXPECT_TRUE(WaitForCommand(console, Poll, pollsWhileOpen + 2, 10s));
}

}  // namespace
