// Noise on the line is no console's reply: brennick-ctl cuts what arrives
// into lines exactly as the window does, and a piece cut from a run without
// a carriage return carries no value, whatever hex digits it begins with.
#include <filesystem>

#include "tests/ctl/CtlFixture.h"

namespace {

using namespace std::chrono_literals;

}  // namespace

// A console at another speed, or a line full of noise: before, a run of
// letters A read as 0xAAAA in every register and show printed ten settings.
TEST_F(CtlTest, NoiseWithoutLineEndsGivesNoValues) {
  StartConsole(0);
  for (sim::FloodKind flood :
       {sim::FloodKind::kLetters, sim::FloodKind::kBytes, sim::FloodKind::kNoise}) {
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
// them: the next is sent once the monitor has shown the line the last one
// ended. A NUL ends what its read brought ("xy" is dropped, not put before
// "34"); a run of 1023 characters is cut there; a line may come in two
// reads, which read as one.
TEST_F(CtlTest, MonitorShowsTheLinesTheWindowWouldCut) {
  StartConsole(0);
  ChildProcess monitor;
  ASSERT_TRUE(StartMonitor(&monitor, "monitor"));
  const std::pair<std::string, std::string> pieces[] = {
      {std::string("12\r\0xy", 6), "12"},      {"34\r", "34"}, {"AB\r\nCD\r", "CD"},
      {std::string(1023, 'A') + "BC\r", "BC"}, {"5", ""},      {"6\r", "56"},
  };
  for (const auto& [piece, shownLast] : pieces) {
    Console(0).SendBytes(piece);
    if (shownLast.empty()) continue;
    ASSERT_TRUE(WaitFor(
        [&] { return Output("monitor").find("  " + shownLast + "\n") != std::string::npos; }, 10s))
        << Output("monitor");
  }
  std::vector<std::string> shown;
  for (const std::string& line : Lines(Output("monitor"))) {
    const std::string text = line.substr(line.find("  ") + 2);
    if (text != "HERE") shown.push_back(text);
  }
  EXPECT_EQ(shown,
            (std::vector<std::string>{"12", "34", "AB", "CD", std::string(1023, 'A'), "BC", "56"}));
}
