// The window closed while a register read waits for a console that never
// answers: the wait runs out, then the program closes the link, stores the
// port and ends with 0, within seconds.
#include <signal.h>

#include "tests/e2e/support/ProgramFixture.h"

namespace {

using namespace std::chrono_literals;

enum class Closing { CloseBox, Terminate };

struct Case {
  const char* name;
  Closing closing;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CloseDuringReadDrill : public ProgramTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CloseDuringReadDrill, EndsCleanlyAfterTheWait) {
  sim::SimOptions options;
  options.misbehaviour.silent = true;
  sim::ConsoleSim& console = AddConsole(1, options);
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  // Each read waits its full time-out; the close comes right after the first
  // poll went out, while the program waits for its reply.
  ASSERT_TRUE(WaitForCommand(console, Poll, 1, 20s));
  if (GetParam().closing == Closing::CloseBox)
    ASSERT_TRUE(user_->RequestClose());
  else
    program_.Signal(SIGTERM);

  std::optional<ExitStatus> status = WaitForExit(5s);
  ASSERT_TRUE(status.has_value()) << "the program hung";
  EXPECT_TRUE(status->exited) << "ended by signal " << status->signal;
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(ReadWholeFile(SettingFile()), "0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringReadDrill,
                         ::testing::Values(Case{"CloseBox", Closing::CloseBox},
                                           Case{"Terminate", Closing::Terminate}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
