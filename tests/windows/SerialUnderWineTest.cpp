// The Windows serial calls, the real ones, under Wine: com-register-read.exe
// opens a COM port of the test run's Wine prefix, which leads to a stand-in
// console on a pseudo-terminal, and reads a register as the program does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/ConsoleSim.h"
#include "tests/support/ChildProcess.h"

using namespace std::chrono_literals;

namespace {

const std::string WinePrefixScript = WINE_PREFIX_SCRIPT;
const std::string WineRun = WINE_RUN_DIR;
const std::string ComRegisterRead = WINDOWS_BUILD_DIR "/com-register-read.exe";

ToolResult ReadRegister(const std::string& port, const std::string& address) {
  return RunTool({WinePrefixScript, "run", WineRun, ComRegisterRead, port, address}, {}, 30s);
}

TEST(SerialUnderWineTest, ReadsARegisterOrSaysWhyNot) {
  struct Case {
    const char* name;
    bool console;  // a stand-in console on COM1; COM2 never has one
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
      {"a console that stays silent", true, true, "COM1", 3, "com-register-read: no reply from COM1",
       {"RM 0000!"}},
      {"a port with no console behind it", false, false, "COM2", 2,
       "com-register-read: CreateFileA failed: error 2\r\n", {}},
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

    ToolResult result = ReadRegister(c.port, "0000");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, c.code) << result.output;
    EXPECT_EQ(result.output.substr(0, c.output.size()), c.output);
    if (console) {
      EXPECT_EQ(console->CommandsSoFar(), c.commands);
    }
  }
}

}  // namespace
