// Closing the window, by its close box or by the desktop's termination
// request, ends the program cleanly and stores the port in use.
#include <signal.h>

#include <fstream>

#include "tests/e2e/support/ProgramFixture.h"

namespace {

using namespace std::chrono_literals;

enum class Closing { CloseBox, Terminate };

struct Case {
  const char* name;
  Closing closing;
  const char* stored;  // nullptr: no file at start
  // One more than the number in the file: "3" goes with COM4, and a missing file with COM1.
  int consolePort;
  const char* storedAfter;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ClosingTest : public ProgramTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ClosingTest, EndsCleanlyAndStoresThePort) {
  const Case& c = GetParam();
  if (c.stored != nullptr) std::ofstream(SettingFile(), std::ios::binary) << c.stored;
  sim::ConsoleSim& console = AddConsole(c.consolePort);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  // A poll heard here shows that the program chose this console's port, so the file checked at the
  // end reflects a port really in use.
  ASSERT_TRUE(WaitForCommand(console, Poll, 1, 20s)) << "the stored port was not connected";

  if (c.closing == Closing::CloseBox)
    ASSERT_TRUE(user_->RequestClose());
  else
    program_.Signal(SIGTERM);
  std::optional<ExitStatus> status = WaitForExit(10s);
  // Stops here on a time-out, because the lines below dereference status.
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  // SIGTERM kills a process that does not handle it, so a normal exit shows that the request went
  // through the program's own shutdown.
  EXPECT_TRUE(status->exited) << "ended by signal " << status->signal;
  EXPECT_EQ(status->code, 0);
  // Without a file at start, this also checks that closing creates one, holding "0" for COM1.
  EXPECT_EQ(ReadWholeFile(SettingFile()), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    ::testing::Values(Case{"CloseBoxWithoutAFile", Closing::CloseBox, nullptr, 1, "0\r\n"},
                      Case{"TerminationOnCom4", Closing::Terminate, "3\r\n", 4, "3\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
