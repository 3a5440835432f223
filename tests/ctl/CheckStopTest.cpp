// Ctrl-C or SIGTERM during a check: every port is closed properly (the line
// is free and no longer marked for one program) and the program ends at once.
#include <csignal>

#include "tests/ctl/FacilityFixture.h"

namespace {

using namespace std::chrono_literals;

}  // namespace

TEST_F(FacilityTest, StopSignalClosesEveryPortAndEndsAtOnce) {
  const std::pair<int, int> signals[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const auto& [signalNumber, status] : signals) {
    SCOPED_TRACE(signalNumber);
    std::vector<size_t> consoles;
    std::string facility;
    for (int i = 0; i < 6; ++i) {
      // Each answers every second read only, so it spends half its time in
      // a wait that ends without a reply, and the whole check of it takes
      // over five seconds: the signal comes while every console is read,
      // however loaded the machine. A console that never answers is given up
      // within a second.
      consoles.push_back(AddConsole({}, Slow()));
      facility += "studio" + std::to_string(i + 1) + " " + LineOf(consoles.back()) + "\n";
    }
    const std::string path = WriteFile("building.conf", facility);
    ChildProcess check;
    Start(&check, {"check", path}, "check");
    ASSERT_TRUE(WaitFor(
        [&] {
          for (size_t console : consoles)
            if (CommandsOf(console).empty()) return false;
          return true;
        },
        10s));
    for (size_t console : consoles)
      EXPECT_TRUE(IsMarkedExclusive(LineOf(console))) << "the check has every line open";

    const auto signalled = std::chrono::steady_clock::now();
    check.Signal(signalNumber);
    std::optional<ExitStatus> exit = check.WaitForExit(10s);
    const auto took = std::chrono::steady_clock::now() - signalled;
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->code, status);
    EXPECT_LT(took, 1s);
    EXPECT_EQ(Output("check"), "") << "no console was done";
    for (size_t console : consoles) {
      EXPECT_TRUE(IsFree(LineOf(console)));
      EXPECT_FALSE(IsMarkedExclusive(LineOf(console))) << "the port was closed properly";
    }
  }
}
