// Ctrl-C or SIGTERM during a check: every port is closed properly (the line
// is free and no longer marked for one program) and the program ends at once;
// a plugin's run says so in its status line and ends as UNKNOWN, the one
// status a monitoring system reads.
#include <csignal>

#include "tests/ctl/FacilityFixture.h"
#include "tests/ctl/PluginLine.h"

namespace {

using namespace std::chrono_literals;

struct StopCase {
  const char* what;
  bool plugin;
  int signal;
  int status;
  const char* said;  // the plugin's status text; nothing for check's rows
};

const StopCase StopCases[] = {
    {"check, Ctrl-C", false, SIGINT, 130, ""},
    {"check, SIGTERM", false, SIGTERM, 143, ""},
    {"plugin, Ctrl-C", true, SIGINT, 3, "stopped by SIGINT before every console was checked"},
    {"plugin, SIGTERM", true, SIGTERM, 3, "stopped by SIGTERM before every console was checked"},
};

}  // namespace

TEST_F(FacilityTest, StopSignalClosesEveryPortAndEndsAtOnce) {
  for (const StopCase& c : StopCases) {
    SCOPED_TRACE(c.what);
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
    std::vector<std::string> arguments = {"check", path};
    // Its own time is well past the signal's.
    if (c.plugin) arguments = {"check", "--plugin", "--timeout", "60", path};
    ChildProcess check;
    Start(&check, arguments, "check");
    ASSERT_TRUE(WaitFor(
        [&] {
          for (size_t console : consoles)
            if (CommandsOf(console).empty()) return false;
          return true;
        },
        10s));
    for (size_t console : consoles)
      EXPECT_TRUE(IsMarkedExclusive(LineOf(console))) << "the check has every line open";

    check.Signal(c.signal);
    // The bound is a guard against a hang, not a timing target.
    std::optional<ExitStatus> exit = check.WaitForExit(10s);
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->code, c.status);
    // It ended without finishing any console: each had fewer reads than its
    // settings take here, two for each, since every second read goes
    // unanswered.
    for (size_t console : consoles)
      EXPECT_LT(CommandsOf(console).size(), 2 * ReadsOfAllSettings.size());
    if (c.plugin) {
      std::string why;
      const std::optional<PluginLine> line = ParsePluginLine(Lines(Output("check")).at(0), &why);
      ASSERT_TRUE(line) << why << ": " << Output("check");
      EXPECT_EQ(line->status, "UNKNOWN");
      EXPECT_EQ(line->text, c.said);
      EXPECT_EQ(Output("check"), "BRENNICK CONSOLES UNKNOWN - " + std::string(c.said) + "\n");
    } else {
      EXPECT_EQ(Output("check"), "") << "no console was done";
    }
    for (size_t console : consoles) {
      EXPECT_TRUE(IsFree(LineOf(console)));
      EXPECT_FALSE(IsMarkedExclusive(LineOf(console))) << "the port was closed properly";
    }
  }
}
