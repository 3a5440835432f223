// A port whose device went away is tried again by itself, until it is back
// or the engineer chooses a port.
#include <filesystem>

#include "platform/vcl/UserInput.h"
#include "tests/console/ConsoleFixture.h"
#include "tests/support/SilentListener.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;

namespace {

sim::SimOptions LinkedConsole() {
  sim::SimOptions options;
  options.link_path = (std::filesystem::current_path() / "lost-port-link").string();
  return options;
}

class LostPortTest : public ConsoleTest {
 protected:
  LostPortTest() : ConsoleTest(LinkedConsole()) {}

  // Starts polling, then the console drops off the line and the program
  // notices.
  void LoseTheConsole() {
    StartUp();
    ASSERT_EQ(form->LinkState, LinkPolling);
    ASSERT_TRUE(console.Console().Vanish());
    ASSERT_TRUE(PumpUntil([&] { return Said(" lost: ") == 1; }, 5s));
    ASSERT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  }
  int Said(const std::string& part) const {
    int count = 0;
    for (const std::string& line : MemoLines()) count += line.find(part) != std::string::npos;
    return count;
  }
};

TEST_F(LostPortTest, ChoosingAPortEndsTheTries) {
  ASSERT_NO_FATAL_FAILURE(LoseTheConsole());
  form->COM31Click(form->COM31);  // COM3 leads nowhere
  EXPECT_EQ(String(form->Caption).str(),
            "Brennick Console Setup - COM3 (" + MissingDevicePath(3) + "): cannot open");
  ASSERT_TRUE(console.Console().Return());
  console.NewCommands();
  PumpFor(4500ms);
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE) << "COM1 is not tried any more";
  EXPECT_EQ(Said(" back: "), 0);
  EXPECT_TRUE(console.NewCommands().empty());

  // Choosing COM1 itself opens it at once.
  form->COM11Click(form->COM11);
  EXPECT_NE(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(console.NewCommands().front(), "RM 033B!");
}

// A try whose open is still under way (here a host that never answers) is
// looked at again soon, not a whole retry period later; once its open has
// failed, the tries go back to their period.
TEST_F(LostPortTest, ATryStillOpeningIsLookedAtAgainSoon) {
  ASSERT_NO_FATAL_FAILURE(LoseTheConsole());
  EXPECT_EQ(form->Timer1->Interval, 2000u) << "a failed try waits the retry period";
  test_peer::SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  PointPorts("tcp:127.0.0.1:" + std::to_string(silent.Port()));
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(form->Timer1->Interval, 100u);
  EXPECT_TRUE(PumpUntil([&] { return form->Timer1->Interval == 2000u; }, 10s))
      << "the open that cannot end well ends within its limit";
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Said(" back: "), 0);
}

// The engineer watches the terminal view: the link comes back into it, with
// its echo on and without polling, as at start-up.
TEST_F(LostPortTest, ComesBackIntoTheTerminalView) {
  form->Show();
  ASSERT_NO_FATAL_FAILURE(LoseTheConsole());
  ClickControl(form->bTerminal);
  ASSERT_TRUE(form->Memo1->Visible);
  ASSERT_TRUE(console.Console().Return());
  ASSERT_TRUE(PumpUntil([&] { return Said(" back: ") == 1; }, 5s));
  EXPECT_EQ(form->LinkState, LinkIdle);
  console.NewCommands();
  console.Console().SendLine("0BAD");
  EXPECT_TRUE(PumpUntil([&] { return MemoLines().back() == "0BAD"; }, 5s));
  EXPECT_TRUE(Sent().empty()) << "no polls while the terminal is shown";
}

}  // namespace
