// The window closed while a register read waits: during the read-back of a
// console that never answers, during a poll of one that answers too late,
// with a port choice put off until the read ends. The read ends at once, no
// command and no put-off port choice follows, and the program closes the
// link, stores the port and ends with 0. More signals during the shutdown
// are the same request. The bound on the exit is only a hang check; how fast
// the program closes is measured in the benchmarks.
#include <signal.h>

#include <thread>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"

namespace {

using namespace std::chrono_literals;

enum class Closing { CloseBox, Terminate, ThreeSignals };
enum class During { SilentRefresh, SlowPoll, DeferredPortChoice };

struct Case {
  const char* name;
  During during;
  Closing closing;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CloseDuringReadDrill : public ProgramTest, public ::testing::WithParamInterface<Case> {
 protected:
  void Close(Closing closing) {
    switch (closing) {
      case Closing::CloseBox:
        ASSERT_TRUE(user_->RequestClose());
        break;
      case Closing::Terminate:
        program_.Signal(SIGTERM);
        break;
      case Closing::ThreeSignals:
        for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
          program_.Signal(signalNumber);
          std::this_thread::sleep_for(10ms);
        }
        break;
    }
  }
};

TEST_P(CloseDuringReadDrill, EndsAtOnceAndCleanly) {
  const Case& c = GetParam();
  sim::SimOptions options;
  options.misbehaviour.silent = c.during != During::SlowPoll;
  sim::ConsoleSim& console = AddConsole(1, options);
  // A console that answers at once, on the port a put-off choice would open.
  sim::ConsoleSim& other = AddConsole(2);
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  switch (c.during) {
    case During::SilentRefresh:
      // The read-back of the start-up connect: each of its reads would wait
      // for its time-out and for a late reply.
      ASSERT_TRUE(WaitForCommand(console, SettingReads[0], 1, 20s));
      break;
    case During::SlowPoll: {
      ASSERT_TRUE(WaitForCommand(console, Poll, 2, 20s));
      sim::Misbehaviour late;
      late.reply_delay_ms = 1000;
      console.SetMisbehaviour(late);
      const size_t polls = Count(console.CommandsSoFar(), Poll);
      ASSERT_TRUE(WaitForCommand(console, Poll, polls + 1, 10s));
      break;
    }
    case During::DeferredPortChoice:
      ASSERT_TRUE(WaitForCommand(console, SettingReads[0], 1, 20s));
      // Chosen while a read of the read-back waits: put off until it ends.
      ASSERT_TRUE(user_->ChooseFromMenu(place::ComPortMenu, 1, place::PortMenu));
      break;
  }
  const size_t heard = console.CommandsSoFar().size();
  ASSERT_NO_FATAL_FAILURE(Close(c.closing));

  std::optional<ExitStatus> status = WaitForExit(2s);
  ASSERT_TRUE(status.has_value()) << "the program did not end at once";
  EXPECT_TRUE(status->exited) << "ended by signal " << status->signal;
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(ReadWholeFile(SettingFile()), "0\r\n");
  EXPECT_EQ(console.CommandsSoFar().size(), heard) << "a command went out after the close";
  EXPECT_TRUE(other.CommandsSoFar().empty()) << "the put-off port choice ran";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CloseDuringReadDrill,
    ::testing::Values(
        Case{"CloseBoxDuringSilentRefresh", During::SilentRefresh, Closing::CloseBox},
        Case{"TerminateDuringSilentRefresh", During::SilentRefresh, Closing::Terminate},
        Case{"CloseBoxDuringSlowPoll", During::SlowPoll, Closing::CloseBox},
        Case{"TerminateDuringSlowPoll", During::SlowPoll, Closing::Terminate},
        Case{"CloseBoxDuringDeferredPortChoice", During::DeferredPortChoice, Closing::CloseBox},
        Case{"TerminateDuringDeferredPortChoice", During::DeferredPortChoice, Closing::Terminate},
        Case{"ThreeSignalsDuringSilentRefresh", During::SilentRefresh, Closing::ThreeSignals},
        Case{"ThreeSignalsDuringSlowPoll", During::SlowPoll, Closing::ThreeSignals}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
