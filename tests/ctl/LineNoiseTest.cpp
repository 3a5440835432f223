// Noise on the line is no console's reply: brennick-ctl cuts what arrives
// into lines exactly as the window does, and a piece cut from a run without
// a carriage return carries no value, whatever hex digits it begins with.
#include <filesystem>
#include <thread>

#include "tests/ctl/CtlFixture.h"

namespace {

using namespace std::chrono_literals;

}  // namespace

// A console at another speed, or a line full of noise: before, a run of
// letters A read as 0xAAAA in every register and show printed ten settings.
TEST_F(CtlTest, NoiseWithoutLineEndsGivesNoValues) {
  StartConsole(0);
  for (sim::FloodKind flood : {sim::FloodKind::kLetters, sim::FloodKind::kBytes,
                               sim::FloodKind::kNoise}) {
    SCOPED_TRACE(static_cast<int>(flood));
    sim::Misbehaviour noisy;
    noisy.flood = flood;
    noisy.flood_total_bytes = std::size_t(1) << 30;
    Console(0).SetMisbehaviour(noisy);
    // The noise is on the line before a read: every reply waits behind it.
    ASSERT_TRUE(WaitFor([&] { return Console(0).PendingOutput() > 0; }, 5s));
    CtlResult shown = Run({"show"});
    EXPECT_EQ(shown.code, 3);
    EXPECT_EQ(shown.out, "");
    EXPECT_NE(shown.err.find("replies are unreadable (check the line's speed)"), std::string::npos)
        << shown.err;
    CtlResult backup = Run({"backup", Folder() + "/noise.conf"});
    EXPECT_EQ(backup.code, 3);
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/noise.conf"));
    CtlResult set = Run({"set", "ch1=line"});
    EXPECT_EQ(set.code, 3);
    for (const std::string& command : NewCommands(0))
      EXPECT_EQ(command.compare(0, 3, "RM "), 0) << "nothing is set from noise: " << command;
  }
}

// Each piece comes in a read of its own, as the window's framing tests send
// them: a NUL ends its read, a run of 1023 characters is cut there.
TEST_F(CtlTest, MonitorShowsTheLinesTheWindowWouldCut) {
  StartConsole(0);
  ChildProcess monitor;
  ASSERT_TRUE(StartMonitor(&monitor, "monitor"));
  const std::vector<std::string> pieces = {
      std::string("12\0xy", 5), "34\r", "AB\r\nCD\r", std::string(1023, 'A') + "BC\r", "END\r"};
  for (const std::string& piece : pieces) {
    Console(0).SendBytes(piece);
    std::this_thread::sleep_for(30ms);  // well past a read's end
  }
  ASSERT_TRUE(WaitFor([&] { return Output("monitor").find("  END\n") != std::string::npos; }, 10s));
  std::vector<std::string> shown;
  for (const std::string& line : Lines(Output("monitor"))) {
    const std::string text = line.substr(line.find("  ") + 2);
    if (text != "HERE") shown.push_back(text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"1234", "AB", "CD", std::string(1023, 'A'), "BC",
                                             "END"}));
}
