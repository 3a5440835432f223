// The console drops off the line in the middle of polling (its end of the
// line is closed) and comes back later on a new line at the same place. The
// program must tell the engineer once, close the dead link, try the port again
// quietly without keeping a processor busy, and once the console is back read
// every setting again and go on polling, with no click.
#include <ctime>
#include <filesystem>

#include "tests/drills/DrillFixture.h"
#include "tests/support/TestPorts.h"

namespace {

using namespace std::chrono_literals;

sim::SimOptions LinkedConsole() {
  sim::SimOptions options;
  options.link_path = (std::filesystem::current_path() / "console-link").string();
  return options;
}

class VanishDrill : public DrillTest {
 protected:
  VanishDrill() : DrillTest(LinkedConsole()) {}

  std::string LostLine() const {
    return "COM1 (" + console.Path() + ") lost: its device is gone; trying again every 2 seconds";
  }
  std::string BackLine() const {
    return "COM1 (" + console.Path() + ") back: reading every setting again";
  }
  std::string Caption() const { return String(form->Caption).str(); }
};

double ProcessorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

TEST_F(VanishDrill, ComesBackByItselfAndReadsEverythingAgain) {
  StartUp();
  ASSERT_EQ(form->LinkState, LinkPolling);
  ASSERT_EQ(Shown(), ConsoleStartState);
  PumpFor(400ms);

  ASSERT_TRUE(console.Console().Vanish());
  ASSERT_TRUE(PumpUntil([&] { return MemoCount(LostLine()) == 1; }, 5s));
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(form->RxThread, nullptr);
  EXPECT_EQ(Caption(),
            "Brennick Console Setup - COM1 (" + console.Path() + "): lost, trying again");

  // Away for more than two tries: nothing is said or sent, and the program
  // waits without spinning (a busy loop would use about all of the time).
  const size_t linesWhenLost = MemoLines().size();
  const double processorBefore = ProcessorSeconds();
  PumpFor(4500ms);
  EXPECT_EQ(MemoLines().size(), linesWhenLost);
  EXPECT_LT(ProcessorSeconds() - processorBefore, 2.0);

  // While it was away, the console's channel 1 became a line input, channel 2
  // a microphone and its tallies pulsed.
  console.Console().SetRegister(0x33B, 0x0002);
  console.Console().SetRegister(0x318, 0x0000);
  ASSERT_TRUE(console.Console().Return());
  console.NewCommands();
  ASSERT_TRUE(PumpUntil([&] { return MemoCount(BackLine()) == 1; }, 5s));
  ASSERT_TRUE(
      PumpUntil([&] { return Count(console.Console().CommandsSoFar(), "RM 038C!") > 0; }, 5s));

  GroupItems expected = ConsoleStartState;
  expected[0] = 1;  // Channel 1 "Line"
  expected[1] = 0;  // Channel 2 "Mic"
  expected[8] = 0;  // tallies "Pulsed"
  EXPECT_EQ(Shown(), expected);
  Commands sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "RM 033B!");
  EXPECT_EQ(WithoutReads(sent), (Commands{"TC -!"}));
  EXPECT_EQ(form->LinkState, LinkPolling);
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 300u);
  EXPECT_EQ(Caption(), "Brennick Console Setup - COM1 (" + console.Path() + "): connected");
  EXPECT_EQ(MemoCount(LostLine()), 1);
  EXPECT_LE(TimeOuts(), 1) << "at most the poll that was under way when the line dropped";
}

}  // namespace
