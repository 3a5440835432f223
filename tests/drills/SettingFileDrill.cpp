// A port setting file that cannot be used: a folder in its place, a digit
// that names no port, junk, nothing at all. The program starts on COM1 all
// the same, and at exit writes the file if it can and leaves it alone if not.
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e/support/ProgramFixture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* content;  // nullptr: a folder named tesk.cfg
  const char* after;    // nullptr: still that folder
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SettingFileDrill : public ProgramTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SettingFileDrill, StartsOnCom1AndEndsCleanly) {
  const Case& c = GetParam();
  if (c.content == nullptr)
    fs::create_directory(SettingFile());
  else
    std::ofstream(SettingFile(), std::ios::binary) << c.content;
  sim::ConsoleSim& console = AddConsole(1);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_TRUE(WaitForCommand(console, "RM 033B!", 1, 20s)) << "COM1 was not connected";

  program_.Signal(SIGTERM);
  std::optional<ExitStatus> status = WaitForExit(10s);
  ASSERT_TRUE(status.has_value()) << "the program hung";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  if (c.after == nullptr)
    EXPECT_TRUE(fs::is_directory(SettingFile())) << "the folder was touched";
  else
    EXPECT_EQ(ReadWholeFile(SettingFile()), c.after);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingFileDrill,
                         ::testing::Values(Case{"FolderInItsPlace", nullptr, nullptr},
                                           Case{"NoSuchPort", "7\r\n", "0\r\n"},
                                           Case{"Junk", "junk\x01\xff\r\n", "0\r\n"},
                                           Case{"Empty", "", "0\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
