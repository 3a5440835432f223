// The console drops off the line in the middle of polling (its end of the
// line is closed) and comes back later on a new line at the same place. The
// program must tell the engineer, keep working without it, and read every
// setting again once the engineer reconnects through the port menu.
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
};

TEST_F(VanishDrill, TellsTheEngineerAndReadsEverythingAgainAfterReconnecting) {
  StartUp();
  ASSERT_EQ(form->LinkState, LinkPolling);
  ASSERT_EQ(Shown(), ConsoleStartState);
  PumpFor(400ms);

  ASSERT_TRUE(console.Console().Vanish());
  // Polls go on, each one refused by the dead line and then timed out.
  EXPECT_TRUE(PumpUntil([&] { return TimeOuts() >= 2; }, 10s));
  EXPECT_GE(MemoCount("Windows comm write error!!"), 1);
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 2000u);
  // A choice made meanwhile is refused the same way.
  const int writeErrors = MemoCount("Windows comm write error!!");
  form->rgChan2Mic->ItemIndex = 0;
  EXPECT_EQ(MemoCount("Windows comm write error!!"), writeErrors + 1);

  // While it was away, the console's channel 1 became a line input, channel 2
  // a microphone and its tallies pulsed.
  console.Console().SetRegister(0x33B, 0x0002);
  console.Console().SetRegister(0x318, 0x0000);
  ASSERT_TRUE(console.Console().Return());
  console.NewCommands();

  // COM3 leads to the same console: choosing it reconnects and reads back.
  PointPorts(console.Path(), "", console.Path());
  form->COM31Click(form->COM31);
  EXPECT_EQ(PortIndex, 2);
  EXPECT_EQ(form->LinkState, LinkPolling);
  GroupItems expected = ConsoleStartState;
  expected[0] = 1;  // Channel 1 "Line"
  expected[1] = 0;  // Channel 2 "Mic"
  expected[8] = 0;  // tallies "Pulsed"
  EXPECT_EQ(Shown(), expected);
  Commands sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "RM 033B!");
  EXPECT_EQ(WithoutReads(sent), (Commands{"TC -!"}));
  EXPECT_EQ(static_cast<unsigned>(form->Timer1->Interval), 300u);
}

}  // namespace
