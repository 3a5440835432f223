// The real program while its console misbehaves: it must not spin a core
// while the console is gone or after a flood, and must still do what the
// engineer asks.
#include <signal.h>

#include <thread>

#include "tests/drills/ThreadReads.h"
#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"

namespace {

using namespace std::chrono_literals;

const size_t Megabyte = 1 << 20;

class ProgramUnderFaultDrill : public ProgramTest {
 protected:
  // CPU time the program used over two seconds of wall time.
  std::chrono::milliseconds CpuOverTwoSeconds() {
    auto before = program_.CpuTime();
    std::this_thread::sleep_for(2s);
    return program_.CpuTime() - before;
  }
};

TEST_F(ProgramUnderFaultDrill, IdlesWhileTheConsoleIsGoneAndReadsItAgainAfter) {
  sim::ConsoleSim& console = AddConsole(1);
  // COM3 leads to the same console, so the port menu can reconnect to it.
  SetPortPath(3, PortPath(1));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(console, Poll, 2, 20s));
  const Commands atStart = console.CommandsSoFar();

  ASSERT_TRUE(console.Vanish());
  std::this_thread::sleep_for(1s);
  EXPECT_LT(CpuOverTwoSeconds(), 500ms) << "the program spins while the console is gone";
  EXPECT_TRUE(program_.Running());

  ASSERT_TRUE(console.Return());
  const size_t from = console.CommandsSoFar().size();
  ASSERT_TRUE(user_->ChooseFromMenu(place::ComPortMenu, 2, place::PortMenu));
  // Besides the reads, a refresh sends the command of "Output Tallies" or
  // "AutoCue" when the value read differs from the group's choice: only when
  // that group's read at start-up got no reply in time (a loaded machine)
  // and left the group without a choice.
  Commands reads;
  Commands others;
  auto sort = [&] {
    reads.clear();
    others.clear();
    for (const std::string& command : CommandsAfter(console, from))
      (command.rfind("RM ", 0) == 0 ? reads : others).push_back(command);
    return reads.size() >= SettingReads.size();
  };
  ASSERT_TRUE(WaitFor(sort, 10s)) << "the returned console was not read back";
  EXPECT_EQ(reads, SettingReads);
  for (const std::string& command : others) {
    const std::string group = command.substr(0, 3);
    EXPECT_TRUE(group == "TC " || group == "AQ ") << command;
    for (const std::string& sent : atStart) {
      EXPECT_NE(sent.substr(0, 3), group) << command << " though the start-up sent " << sent;
    }
  }

  ASSERT_TRUE(user_->RequestClose());
  std::optional<ExitStatus> status = WaitForExit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(ReadWholeFile(SettingFile()), "2\r\n");
}

TEST_F(ProgramUnderFaultDrill, FloodOfNoiseLeavesItResponsiveAndIdle) {
  sim::ConsoleSim& console = AddConsole(1);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(console, Poll, 2, 20s));

  const size_t before = BytesReadBesideTheMainThread(program_.Pid());
  sim::Misbehaviour flood;
  flood.flood = sim::FloodKind::kNoise;
  flood.flood_total_bytes = Megabyte;
  flood.flood_bytes_per_second = 2 * Megabyte;
  console.SetMisbehaviour(flood);

  // A click during the flood goes out.
  user_->Click(place::RadioItem(place::Channel1, 1));
  EXPECT_TRUE(WaitForCommand(console, "MC 1-!", 1, 10s));
  EXPECT_TRUE(WaitFor(
      [&] {
        return BytesReadBesideTheMainThread(program_.Pid()) - before >=
               Megabyte - MainThreadShareOfAFlood;
      },
      60s))
      << "the program stopped taking the flood";

  console.SetMisbehaviour(sim::Misbehaviour{});
  std::this_thread::sleep_for(500ms);
  EXPECT_LT(CpuOverTwoSeconds(), 500ms) << "the program spins after the flood";
  user_->Click(place::RadioItem(place::Channel2, 0));
  EXPECT_TRUE(WaitForCommand(console, "MC 2+!", 1, 10s));
  EXPECT_TRUE(program_.Running());
}

}  // namespace
