// The guard of the tests' Wine prefix: no Windows program starts while a COM
// port of the prefix could reach a serial device of the machine (Wine's
// default /dev/ttyS0 is the kernel's console). The prefix here is made up and
// Wine itself stands in twice: `wine` only notes that it was started, and the
// Wine server is a program that waits under the server's name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const WinePrefixScript = WINE_PREFIX_SCRIPT;

class WinePrefixGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brennick-wine-guard-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    run = fs::canonical(pattern);
    devices = run / "prefix" / "dosdevices";
    fs::create_directories(devices);
    fs::create_directories(run / "prefix" / "drive_c");
    fs::create_directory_symlink("../drive_c", devices / "c:");
    fs::create_directory_symlink("/", devices / "z:");
    for (const char* port : {"com1", "com2", "com3", "com4"})
      fs::create_symlink(run / StandInName(port), devices / port);

    fs::create_directories(run / "bin");
    std::ofstream(run / "bin" / "wine")
        << "#!/bin/sh\necho \"$@\" > '" << Started() << "'\nexit 7\n";
    fs::permissions(run / "bin" / "wine", fs::perms::owner_all);
    fs::copy_file("/bin/sleep", run / "bin" / "wineserver");
  }

  void TearDown() override {
    server.Kill();
    fs::remove_all(run);
  }

  static std::string StandInName(const std::string& port) {
    std::string name = port;
    for (char& c : name) c = static_cast<char>(toupper(c));
    return name;
  }

  std::string Started() const { return (run / "started").string(); }

  void StartServer() {
    ChildOptions options;
    options.argv = {(run / "bin" / "wineserver").string(), "600"};
    ASSERT_TRUE(server.Start(options));
    std::ofstream(run / "wineserver.pid") << server.Pid() << "\n";
  }

  void PointAt(const std::string& port, const fs::path& target) {
    fs::remove(devices / port);
    fs::create_symlink(target, devices / port);
  }

  ToolResult RunProgram() {
    std::ofstream(run / "program.exe") << "MZ";
    return RunTool({WinePrefixScript, "run", run.string(), (run / "program.exe").string(), "COM1"},
                   {{"PATH", (run / "bin").string() + ":/usr/bin:/bin"}}, 20s);
  }

  fs::path run;
  fs::path devices;
  ChildProcess server;
};

TEST_F(WinePrefixGuardTest, RefusesToStartWhileAComLeadsToAMachinePort) {
  struct Case {
    const char* name;
    std::string port;     // the prefix's device name
    std::string target;   // where it leads, or where the run folder's link leads
    bool via_run_folder;  // the prefix's link leads to the run folder's link
    std::string refusal;
  } cases[] = {
      {"Wine's default link to the kernel console", "com1", "/dev/ttyS0", false,
       "COM1 of the prefix leads to /dev/ttyS0"},
      {"a link Wine made for a port beyond those mapped", "com5", "/dev/ttyS0", false,
       "COM5 of the prefix leads to /dev/ttyS0"},
      {"a stand-in console's link that leads to the kernel console", "com1", "/dev/ttyS0", true,
       "COM1 of the prefix leads to /dev/ttyS0"},
      {"a USB adapter", "com2", "/dev/ttyUSB0", false, "COM2 of the prefix leads to /dev/ttyUSB0"},
      {"a folder outside the run", "com3", "/tmp/elsewhere/COM3", false,
       "COM3 of the prefix leads to /tmp/elsewhere/COM3"},
  };
  StartServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.via_run_folder)
      fs::create_symlink(c.target, run / StandInName(c.port));
    else
      PointAt(c.port, c.target);

    ToolResult result = RunProgram();
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 125);
    EXPECT_NE(result.output.find("refused: " + c.refusal), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(Started()));

    fs::remove(run / StandInName(c.port));
    PointAt(c.port, run / StandInName(c.port));
    fs::remove(devices / "com5");
  }
}

TEST_F(WinePrefixGuardTest, RefusesToStartWithoutTheRunsWineServer) {
  ToolResult result = RunProgram();
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 125);
  EXPECT_NE(result.output.find("refused: the run's Wine server is not running"), std::string::npos)
      << result.output;
  EXPECT_FALSE(fs::exists(Started()));
}

// Links into the run folder (a stand-in console's, or none yet) and to a
// pseudo-terminal are what the tests use; the drive letters are no ports.
TEST_F(WinePrefixGuardTest, StartsTheProgramWhenEveryComLeadsToAStandIn) {
  StartServer();
  PointAt("com2", "/dev/pts/7");
  fs::create_symlink("/dev/pts/3", run / "COM1");

  ToolResult result = RunProgram();
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 7) << result.output;
  std::ifstream started(Started());
  std::string arguments;
  std::getline(started, arguments);
  EXPECT_EQ(arguments, (run / "program.exe").string() + " COM1");
}

}  // namespace
