// The Windows serial calls, the real ones, under Wine: Windows programs open
// a COM port of the test run's Wine prefix, which leads to a stand-in console
// on a pseudo-terminal. com-register-read.exe reads a register with the bare
// calls; line-probe.exe talks through brennick-ctl's console line, also to a
// console whose line the real ser2net serves on raw TCP.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/ConsoleSim.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Ser2Net.h"

using namespace std::chrono_literals;

namespace {

const std::string WinePrefixScript = WINE_PREFIX_SCRIPT;
const std::string WineRun = WINE_RUN_DIR;
const std::string WindowsBuild = WINDOWS_BUILD_DIR;

// The longest a reply is waited for by line-probe: ample, since only its end
// matters.
const int ReplyWaitMs = 600;

// A stand-in console on COM1 whose register 0000 holds 1A2B. COM2 never has
// one.
sim::SimOptions ConsoleOnCom1(bool silent) {
  sim::SimOptions options;
  options.link_path = WineRun + "/COM1";
  options.registers = {{0x0000, 0x1A2B}};
  options.misbehaviour.silent = silent;
  return options;
}

ToolResult RunUnderWine(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {WinePrefixScript, "run", WineRun, WindowsBuild + "/" + program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunTool(argv, {}, 30s);
}

TEST(SerialUnderWineTest, ReadsARegisterOrSaysWhyNot) {
  struct Case {
    const char* name;
    bool console;
    bool silent;
    std::string port;
    int code;
    // All of it (a Windows program ends its lines with CR LF), or the start
    // of what it says on failure.
    std::string output;
    std::vector<std::string> commands;
  } cases[] = {
      {"a console that answers", true, false, "COM1", 0, "1A2B\r\n", {"RM 0000!"}},
      // Only a cancelled read ends a wait that no byte ends.
      {"a console that stays silent",
       true,
       true,
       "COM1",
       3,
       "com-register-read: no reply from COM1",
       {"RM 0000!"}},
      {"a port with no console behind it",
       false,
       false,
       "COM2",
       2,
       "com-register-read: CreateFileA failed: error 2\r\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<sim::ConsoleSim> console;
    if (c.console) {
      console.emplace(ConsoleOnCom1(c.silent));
      ASSERT_TRUE(console->Start()) << console->LastError();
    }
    ToolResult result = RunUnderWine("com-register-read.exe", {c.port, "0000"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, c.code) << result.output;
    EXPECT_EQ(result.output.substr(0, c.output.size()), c.output);
    if (console) {
      EXPECT_EQ(console->CommandsSoFar(), c.commands);
    }
  }
}

TEST(SerialUnderWineTest, TheConsoleLinesMainPaths) {
  // How the console is reached: on COM1, or through ser2net on raw TCP.
  enum class Via { kCom1, kTcp };
  struct Case {
    const char* name;
    bool console;
    bool silent;
    Via via;
    // The port line-probe opens; for a console reached through ser2net, the
    // server's port. {free} stands for a port that nothing listens on.
    std::string port;
    std::vector<std::string> commands;
    int code;
    // All of it, or the start of what it says when no line came.
    std::string output;
  } cases[] = {
      {"a register read", true, false, Via::kCom1, "COM1", {"RM 0000!"}, 0, "1A2B\r\n"},
      // The write answers nothing; the read after it shows it took.
      {"a write, read back",
       true,
       false,
       Via::kCom1,
       "COM1",
       {"WM 0010 00FF!", "RM 0010!"},
       0,
       "00FF\r\n"},
      // Only the line's own deadline ends a wait that no byte ends.
      {"a silent console",
       true,
       true,
       Via::kCom1,
       "COM1",
       {"RM 0000!"},
       3,
       "(no line within " + std::to_string(ReplyWaitMs) + " ms; waited "},
      {"a port that does not exist",
       false,
       false,
       Via::kCom1,
       "COM2",
       {"RM 0000!"},
       2,
       "COM2: no such port\r\n"},
      {"a write, read back over raw TCP",
       true,
       false,
       Via::kTcp,
       "",
       {"WM 0010 00FF!", "RM 0010!"},
       0,
       "00FF\r\n"},
      {"a silent console over raw TCP",
       true,
       true,
       Via::kTcp,
       "",
       {"RM 0000!"},
       3,
       "(no line within " + std::to_string(ReplyWaitMs) + " ms; waited "},
      {"a network port that nothing serves",
       false,
       false,
       Via::kTcp,
       "tcp:127.0.0.1:{free}",
       {"RM 0000!"},
       2,
       "127.0.0.1:{free}: connection refused\r\n"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    const std::string free = std::to_string(test_peer::FreeLocalPort());
    for (std::string* text : {&c.port, &c.output}) {
      const size_t at = text->find("{free}");
      if (at != std::string::npos) text->replace(at, 6, free);
    }
    std::optional<sim::ConsoleSim> console;
    if (c.console) {
      console.emplace(ConsoleOnCom1(c.silent));
      ASSERT_TRUE(console->Start()) << console->LastError();
    }
    std::optional<test_peer::Ser2Net> server;
    if (c.console && c.via == Via::kTcp) {
      server.emplace(test_peer::Ser2NetOptions{console->SlavePath()});
      std::string error;
      ASSERT_TRUE(server->Start(&error)) << error;
      c.port = server->PortName();
    }
    std::vector<std::string> arguments = {c.port, std::to_string(ReplyWaitMs)};
    arguments.insert(arguments.end(), c.commands.begin(), c.commands.end());
    ToolResult result = RunUnderWine("line-probe.exe", arguments);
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
