// fader --watch and monitor: running until Ctrl-C, under a moving fader and
// lines the console sends unasked.
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tests/ctl/CtlFixture.h"

namespace {

using namespace std::chrono_literals;

size_t CountLines(const std::string& text) { return Lines(text).size(); }

}  // namespace

TEST_F(CtlTest, FaderWatchPrintsEachChangeUntilInterrupted) {
  // The noise arrives between the replies to the polls. None of it may be printed as a reading: a
  // line with NOISE in it would fail the match against the whole pattern below.
  sim::Misbehaviour chatty;
  chatty.unasked_every_ms = 70;
  chatty.unasked_text = "NOISE";
  sim::FaderMotionOptions sweep;
  sweep.law = sim::FaderLaw::kSweep;
  sweep.sweep_period_ms = 4000;
  StartConsole(0, {}, chatty, sweep);

  ChildProcess watch;
  Start(&watch, {"fader", "2", "--watch"}, "watch");
  ASSERT_TRUE(WaitFor([&] { return CountLines(Output("watch")) >= 5; }, 20s)) << Errors("watch");
  watch.Signal(SIGINT);
  std::optional<ExitStatus> status = watch.WaitForExit(10s);
  ASSERT_TRUE(status);
  // The program must catch the signal and leave by its own exit. The status is 128 plus the
  // signal's number, so SIGINT, which is 2, gives 130.
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 130) << "the shell's status for Ctrl-C";

  const std::regex reading(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  Fader 2   (\d+))");
  std::set<int> values;
  // Empty until the first reading, and an empty optional differs from every int, so the first line
  // passes the check for a change whatever its value.
  std::optional<int> last;
  for (const std::string& line : Lines(Output("watch"))) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, reading)) << line;
    int value = std::stoi(match[1]);
    EXPECT_LE(value, 65535);
    EXPECT_NE(last, value) << "only changes are printed";
    last = value;
    values.insert(value);
  }
  // The set counts different values, not lines: five lines that swing between two readings would
  // each be a change, yet count as 2 and fail here.
  EXPECT_GE(values.size(), 5u);
  // It polls the one register and sends nothing else.
  for (const std::string& command : NewCommands(0)) EXPECT_EQ(command, "RM 038D!");
}

// Every JSON time is RFC 3339 with its zone, as the journal's: a program
// that reads it needs no guess at the zone.
TEST_F(CtlTest, FaderWatchJsonTimesGiveTheirZone) {
  StartConsole(0);
  ChildProcess watch;
  Start(&watch, {"--json", "fader", "3", "--watch"}, "watch");
  // One line is enough to wait for, since the first reading is printed without a change before it.
  // Waiting for more would depend on the fader moving.
  ASSERT_TRUE(WaitFor([&] { return CountLines(Output("watch")) >= 1; }, 20s)) << Errors("watch");
  watch.Signal(SIGINT);
  ASSERT_TRUE(watch.WaitForExit(10s));
  // Each line has to be a JSON document of its own, as the first is parsed without the rest.
  const nlohmann::json reading = nlohmann::json::parse(Lines(Output("watch")).at(0));
  EXPECT_EQ(reading["fader"], 3);
  EXPECT_EQ(reading["value"], 18000);
  // Either form of the zone will do, Z or an offset such as +02:00, so the result does not hang on
  // the zone of the machine that runs the test.
  const std::regex rfc3339(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))");
  EXPECT_TRUE(std::regex_match(reading["time"].get<std::string>(), rfc3339)) << reading;
}

TEST_F(CtlTest, MonitorShowsAndLogsEveryLineUntilInterrupted) {
  sim::Misbehaviour chatty;
  chatty.unasked_every_ms = 50;
  chatty.unasked_text = "TALLY 3 ON";
  StartConsole(0, {}, chatty);
  // The log starts with a line of its own, so that a monitor that emptied the file instead of
  // adding to it would be noticed.
  const std::string log = WriteFile("monitor.log", "earlier run\n");

  ChildProcess monitor;
  Start(&monitor, {"monitor", "--log", log}, "monitor");
  ASSERT_TRUE(WaitFor([&] { return CountLines(Output("monitor")) >= 5; }, 20s))
      << Errors("monitor");
  monitor.Signal(SIGINT);
  std::optional<ExitStatus> status = monitor.WaitForExit(10s);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 130);

  const std::regex entry(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  TALLY 3 ON)");
  // Output and log are read only after the exit, when neither can grow any more, so they can be
  // compared whole.
  std::vector<std::string> shown = Lines(Output("monitor"));
  for (const std::string& line : shown) EXPECT_TRUE(std::regex_match(line, entry)) << line;
  std::vector<std::string> logged = Lines(ReadWholeFile(log));
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged[0], "earlier run") << "the log is appended to";
  // The first logged line is the one written above, so the comparison starts at the second. The
  // times are compared too: a line must carry the same millisecond on the screen and in the log.
  EXPECT_EQ(std::vector<std::string>(logged.begin() + 1, logged.end()), shown);
  EXPECT_TRUE(NewCommands(0).empty()) << "monitor sends nothing";
}

TEST_F(CtlTest, MonitorRefusesALogThatIsNoRegularFile) {
  StartConsole(0);
  // The link leads to a regular file that could take the log, so the refusal must be for the link
  // itself. The target still being empty at the end shows that nothing was written through it.
  const std::string target = WriteFile("elsewhere.txt", "");
  const std::string link = Folder() + "/link.log";
  std::filesystem::create_symlink(target, link);
  // A FIFO without a reader would hold an open that waits.
  const std::string fifo = Folder() + "/log.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {link, Folder(), fifo}) {
    CtlResult monitor = Run({"monitor", "--log", path}, 10s);
    ASSERT_TRUE(monitor.finished) << path;
    EXPECT_EQ(monitor.code, 1) << path;
    EXPECT_NE(monitor.err.find("cannot append to"), std::string::npos) << monitor.err;
  }
  EXPECT_EQ(ReadWholeFile(target), "");
}

TEST_F(CtlTest, WatchingEndsWithTwoWhenTheConsoleGoesAway) {
  StartConsole(0);
  ChildProcess monitor;
  ASSERT_TRUE(StartMonitor(&monitor, "monitor"));
  Console(0).Vanish();
  // No signal is sent here: the monitor has to notice the lost port and end by itself, with 2
  // where Ctrl-C gives 130.
  std::optional<ExitStatus> status = monitor.WaitForExit(10s);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 2);
  EXPECT_NE(Errors("monitor").find("the port failed"), std::string::npos) << Errors("monitor");
}
