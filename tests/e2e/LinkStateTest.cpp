// The link's state in the window's caption, and a console that drops off the
// line and comes back: the program closes the dead link, tries the port again
// quietly, and once the console is back reads every setting and polls again,
// with no click.
#include <sstream>
#include <thread>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"

namespace {

using namespace std::chrono_literals;

class LinkStateTest : public ProgramTest {
 protected:
  bool WaitForTitle(const std::string& title, std::chrono::milliseconds limit) {
    return WaitFor([&] { return user_->Title() == title; }, limit);
  }
  std::string TitleFor(int port, const std::string& state) {
    return "Brennick Console Setup - COM" + std::to_string(port) + " (" + PortPath(port) +
           "): " + state;
  }
};

int LinesWith(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(part) != std::string::npos;
  return count;
}

TEST_F(LinkStateTest, ConsoleVanishesAndComesBackByItself) {
  sim::ConsoleSim& console = AddConsole(1);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(console, Poll, 1, 20s));
  EXPECT_TRUE(WaitForTitle(TitleFor(1, "connected"), 5s)) << user_->Title();

  // The line drops 300 ms from now and the console comes back 5 s later.
  sim::Misbehaviour away;
  away.vanish_after_ms = 300;
  away.return_after_ms = 5000;
  console.SetMisbehaviour(away);
  ASSERT_TRUE(WaitForTitle(TitleFor(1, "lost, trying again"), 5s)) << user_->Title();
  console.SetRegister(0x33B, 0x0002);  // channel 1 became a line input meanwhile

  // Waiting for the console costs next to nothing.
  const std::chrono::milliseconds before = program_.CpuTime();
  std::this_thread::sleep_for(3s);
  EXPECT_LT((program_.CpuTime() - before).count(), 1500);

  const size_t heardBeforeReturn = console.CommandsSoFar().size();
  ASSERT_TRUE(WaitForCommand(console, Poll, Count(console.CommandsSoFar(), Poll) + 1, 15s));
  Commands expected = SettingReads;
  expected.push_back(Poll);
  Commands heard = console.CommandsSoFar();
  ASSERT_GE(heard.size(), heardBeforeReturn + expected.size());
  // A tally or AutoCue command may follow a read; the reads come in order.
  Commands reads;
  for (size_t i = heardBeforeReturn; i < heard.size() && reads.size() < expected.size(); ++i)
    if (heard[i].rfind("RM ", 0) == 0) reads.push_back(heard[i]);
  EXPECT_EQ(reads, expected);
  EXPECT_TRUE(WaitForTitle(TitleFor(1, "connected"), 5s)) << user_->Title();

  user_->Click(place::TerminalButton);
  std::string memo = user_->CopyMemoText(place::Memo);
  EXPECT_EQ(LinesWith(memo, "COM1 (" + PortPath(1) + ") lost: "), 1) << memo;
  EXPECT_EQ(LinesWith(memo, "COM1 (" + PortPath(1) + ") back: "), 1) << memo;
  EXPECT_LE(LinesWith(memo, "RS-232 receive timed out!"), 1) << memo;
  EXPECT_EQ(LinesWith(memo, "Port does not exist!"), 0) << "the tries say nothing\n" << memo;
}

TEST_F(LinkStateTest, CaptionFollowsThePortAndItsReplies) {
  SetPortPath(1, (root_ / "no-such-device").string());
  sim::SimOptions silent;
  silent.misbehaviour.silent = true;
  sim::ConsoleSim& console = AddConsole(2, silent);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_TRUE(WaitForTitle(TitleFor(1, "cannot open"), 10s)) << user_->Title();

  // A console that does not answer takes seconds to read; the caption names
  // the port at once.
  ASSERT_TRUE(user_->ChooseFromMenu(place::ComPortMenu, 1, place::PortMenu));
  EXPECT_TRUE(WaitForTitle(TitleFor(2, "connecting"), 2s)) << user_->Title();
  EXPECT_TRUE(WaitForTitle(TitleFor(2, "no reply"), 15s)) << user_->Title();

  console.SetMisbehaviour(sim::Misbehaviour());
  EXPECT_TRUE(WaitForTitle(TitleFor(2, "connected"), 10s)) << user_->Title();
}

}  // namespace
