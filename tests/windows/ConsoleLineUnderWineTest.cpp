// brennick-ctl's console line on the real Windows calls, under Wine:
// line-probe.exe opens a COM port of the test run's Wine prefix, which leads
// to a stand-in console on a pseudo-terminal, as brennick-ctl opens its port.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/ConsoleSim.h"
#include "tests/e2e/support/ChildProcess.h"

using namespace std::chrono_literals;

namespace {

const std::string WinePrefixScript = WINE_PREFIX_SCRIPT;
const std::string WineRun = WINE_RUN_DIR;
const std::string LineProbe = WINDOWS_BUILD_DIR "/line-probe.exe";

// The longest a reply is waited for here: ample, since only its end matters.
const int ReplyWaitMs = 600;

TEST(ConsoleLineUnderWineTest, MainPathsOfTheLine) {
  struct Case {
    const char* name;
    bool console;  // a stand-in console on COM1; COM2 never has one
    bool silent;
    std::string port;
    std::vector<std::string> commands;
    int code;
    // All of it (a Windows program ends its lines with CR LF), or the start
    // of what it says when no line came.
    std::string output;
  } cases[] = {
      {"a register read", true, false, "COM1", {"RM 0000!"}, 0, "1A2B\r\n"},
      // The write answers nothing; the read after it shows it took.
      {"a write, read back", true, false, "COM1", {"WM 0010 00FF!", "RM 0010!"}, 0, "00FF\r\n"},
      // Only the line's own deadline ends a wait that no byte ends.
      {"a silent console",
       true,
       true,
       "COM1",
       {"RM 0000!"},
       3,
       "(no line within " + std::to_string(ReplyWaitMs) + " ms; waited "},
      {"a port that does not exist",
       false,
       false,
       "COM2",
       {"RM 0000!"},
       2,
       "COM2: no such port\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimOptions options;
    options.link_path = WineRun + "/COM1";
    options.registers = {{0x0000, 0x1A2B}};
    options.misbehaviour.silent = c.silent;
    std::optional<sim::ConsoleSim> console;
    if (c.console) {
      console.emplace(options);
      ASSERT_TRUE(console->Start()) << console->LastError();
    }

    std::vector<std::string> argv = {WinePrefixScript, "run",  WineRun,
                                     LineProbe,        c.port, std::to_string(ReplyWaitMs)};
    argv.insert(argv.end(), c.commands.begin(), c.commands.end());
    ToolResult result = RunTool(argv, {}, 30s);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, c.code) << result.output;
    EXPECT_EQ(result.output.substr(0, c.output.size()), c.output) << result.output;
    if (console) {
      EXPECT_EQ(console->CommandsSoFar(), c.commands);
    }
    // No answer is taken for given before the deadline has passed.
    const size_t waited = result.output.find("waited ");
    if (c.code == 3 && waited != std::string::npos) {
      EXPECT_GE(std::stoi(result.output.substr(waited + 7)), ReplyWaitMs) << result.output;
    }
  }
}

}  // namespace
