// Start-up as the engineer sees it: about a second after the window opens the
// program connects to the stored port, reads every setting back, and then
// polls the fader every 300 ms.
#include "tests/e2e/support/ProgramFixture.h"

namespace {

using namespace std::chrono_literals;

class StartUpTest : public ProgramTest {};

TEST_F(StartUpTest, ConnectsReadsEverythingBackThenPolls) {
  sim::ConsoleSim& console = AddConsole(1);
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  // The console starts with the tallies continuous and AutoCue off, so the
  // first readback, which finds both groups empty, sends both settings.
  const Commands readback = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!",
                             "TC +!",    "RM 033F!", "AQ -!",    "RM 0330!", Poll};
  ASSERT_TRUE(WaitForCommandCount(console, 1, 20s)) << "no connect";
  const auto connectedAfter = std::chrono::steady_clock::now() - started_;
  EXPECT_GE(connectedAfter, 900ms) << "the connect waits for the first tick, a second in";
  ASSERT_TRUE(WaitForCommandCount(console, readback.size(), 20s));
  Commands sent = console.CommandsSoFar();
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + static_cast<long>(readback.size())), readback);

  // Polls over a second and a half, by the console's own clock.
  std::vector<sim::LogEntry> log = console.LogSoFar();
  const auto firstPoll = log[readback.size() - 1].since_start;
  const auto windowEnd = firstPoll + std::chrono::microseconds(1500ms);
  ASSERT_TRUE(WaitFor([&] { return console.LogSoFar().back().since_start >= windowEnd; }, 20s));
  int polls = 0;
  log = console.LogSoFar();
  for (size_t i = readback.size() - 1; i < log.size(); ++i) {
    EXPECT_EQ(log[i].text, Poll) << "nothing but polls once the settings are read";
    if (log[i].since_start < windowEnd) ++polls;
  }
  EXPECT_GE(polls, 3);
  EXPECT_LE(polls, 7);
}

}  // namespace
