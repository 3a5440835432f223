// The link against far ends that misbehave: servers of the test's own on
// 127.0.0.1 and a pseudo-terminal that nobody reads. The window goes on
// handling its events while a port opens, a write that cannot get through
// ends in a message and a lost port, and no server makes the program swell.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "line/LineSetup.h"
#include "serial/AsyncTx.h"
#include "serial/Link.h"
#include "tests/serial/LinkTestForm.h"
#include "tests/support/EventPump.h"
#include "tests/support/HostileServer.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;
using test_peer::HostileServer;
using test_peer::MemoryRise;
using test_peer::Misdeed;

namespace {

const long MemoryRiseLimitKb = 50 * 1024;
// Hang checks only: the limits themselves are 2 s.
const auto HangLimit = 20s;

// Ticks while it lives, as the window's own timers do.
class Ticker {
 public:
  Ticker() {
    timer_.Interval = 20;
    timer_.OnTimer = [this](TObject*) { ++ticks_; };
  }
  int Ticks() const { return ticks_; }

 private:
  TTimer timer_{nullptr};
  int ticks_ = 0;
};

class HostileLinkTest : public ::testing::Test {
 protected:
  void TearDown() override {
    StopReopening();
    CloseLink();
  }
  bool Said(const std::string& line) const {
    for (const std::string& said : form.MemoLines()) {
      if (said == line) return true;
    }
    return false;
  }
  int Count(const std::string& line) const {
    int count = 0;
    for (const std::string& said : form.MemoLines()) count += said == line;
    return count;
  }
  // Writes long lines, as a paste into the terminal does, until a write
  // fails and the link counts as lost.
  bool WriteUntilLost() {
    const std::string paste(64 * 1024, 'x');
    const Clock::time_point give_up = Clock::now() + HangLimit;
    while (Clock::now() < give_up) {
      form.Tx->Write(paste.c_str());
      PumpFor(20ms);
      if (Said("Windows comm write error!!") && LinkDeviceGone()) return true;
    }
    return false;
  }
  LinkTestForm form;
};

struct RefusedCase {
  const char* name;
  Misdeed misdeed;
  const char* cause;
};

class RefusedOpenTest : public HostileLinkTest,
                        public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOpenTest, FailsWithTheCauseAndStaysSmall) {
  HostileServer server(GetParam().misdeed);
  ASSERT_NE(server.Port(), 0);
  PointPorts(server.PortName());
  MemoryRise memory;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(OpenLink(0), 0);
  EXPECT_LT(Clock::now() - start, HangLimit);
  EXPECT_EQ(form.MemoLines(),
            (Lines{"Port cannot be opened (error 1167)!",
                   "127.0.0.1:" + std::to_string(server.Port()) + ": " + GetParam().cause}));
  EXPECT_LT(memory.Kb(), MemoryRiseLimitKb);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RefusedOpenTest,
    ::testing::Values(
        RefusedCase{"Flood", Misdeed::kFloodDuringNegotiation,
                    "the server sent more than 64 KiB of data while the port waited for its "
                    "answers"},
        RefusedCase{"Compression", Misdeed::kCompressionRequest,
                    "the server began to use Telnet option 86 (compression), which was never "
                    "agreed"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The server confirms nothing of the line settings in time: the setting
// fails at its limit, and the window's timers tick all the while.
TEST_F(HostileLinkTest, WindowGoesOnWhileLineSettingsAreAnsweredTooLate) {
  HostileServer server(Misdeed::kLateLineSettings);
  PointPorts(server.PortName());
  Ticker ticker;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(OpenLink(0), 0);
  EXPECT_LT(Clock::now() - start, HangLimit);
  EXPECT_GT(ticker.Ticks(), 0) << "the events were handled while the port opened";
  EXPECT_EQ(form.MemoLines(), (Lines{"Port opened..", "SetCommState error"}));
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
}

// A port tried again in the background sets its line up there too: a try
// never waits for the server's late answer.
TEST_F(HostileLinkTest, QuietReopenNeverWaitsForLateLineSettings) {
  HostileServer server(Misdeed::kLateLineSettings);
  PointPorts(server.PortName());
  const Clock::time_point give_up = Clock::now() + 8s;
  while (Clock::now() < give_up) {
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(ReopenLinkQuietly(0), 0);
    // Loose on purpose: it only tells a try that waited for the server from
    // one that did not.
    ASSERT_LT(Clock::now() - start, 1s);
    PumpFor(100ms);
  }
  EXPECT_GE(server.Connections(), 2) << "each try ended and the next one began";
  EXPECT_TRUE(form.MemoLines().empty());
}

// Refusals that a server provokes and does not read break the connection at
// their limit: the link counts as lost, and a write fails.
TEST_F(HostileLinkTest, RepeatedRequestsOfAServerThatReadsNothingLoseThePort) {
  HostileServer server(Misdeed::kRepeatedDo);
  PointPorts(server.PortName());
  ASSERT_EQ(OpenLink(0), 1);
  MemoryRise memory;
  EXPECT_TRUE(PumpUntil([] { return LinkDeviceGone(); }, HangLimit));
  form.Memo1->Clear();
  form.Tx->Write("RM 038C!");
  EXPECT_EQ(form.MemoLines(), (Lines{"Windows comm write error!!"}));
  EXPECT_LT(memory.Kb(), MemoryRiseLimitKb);
}

// Every port kind has the write limit: writes that a server or a terminal
// no longer takes end in a message and a lost port, while the window's
// timers tick and the memory stays small.
TEST_F(HostileLinkTest, WritesThatCannotGetThroughEndInALostPort) {
  std::unique_ptr<HostileServer> server;
  int master = -1;
  struct FarEnd {
    const char* what;
    std::function<std::string()> start;  // the port's name
  };
  const FarEnd ends[] = {
      {"a server that stops reading",
       [&] {
         server = std::make_unique<HostileServer>(Misdeed::kStopsReading);
         return server->PortName();
       }},
      {"a terminal whose far end reads nothing",
       [&] {
         int slave = -1;
         char path[256] = {};
         if (openpty(&master, &slave, path, nullptr, nullptr) != 0) return std::string();
         close(slave);
         return std::string(path);
       }},
  };
  for (const FarEnd& end : ends) {
    SCOPED_TRACE(end.what);
    const std::string port = end.start();
    ASSERT_FALSE(port.empty());
    PointPorts(port);
    ASSERT_EQ(OpenLink(0), 1);
    MemoryRise memory;
    Ticker ticker;
    EXPECT_TRUE(WriteUntilLost());
    // The writes that follow fail as well: the streak is told once.
    for (int i = 0; i < 3; ++i) form.Tx->Write("RM 038C!");
    EXPECT_EQ(Count("Windows comm write error!!"), 1);
    EXPECT_GT(ticker.Ticks(), 0);
    EXPECT_LT(memory.Kb(), MemoryRiseLimitKb);
    StopReopening();
    CloseLink();
    form.Memo1->Clear();
  }
  if (master >= 0) close(master);
}

// A write that the far end does not take stays in flight, and the writes
// behind it fail at once: one line for them all. Once the far end has read
// again for longer than the write limit, the next failure is a new streak.
TEST_F(HostileLinkTest, EachStreakOfFailedWritesIsOneLine) {
  int master = -1;
  int slave = -1;
  char path[256] = {};
  ASSERT_EQ(openpty(&master, &slave, path, nullptr, nullptr), 0);
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  PointPorts(path);
  ASSERT_EQ(OpenLink(0), 1);
  const std::string paste(64 * 1024, 'x');
  const std::string error = "Windows comm write error!!";
  const std::string command = "RM 038C!";
  const Clock::time_point give_up = Clock::now() + 2 * HangLimit;
  for (int streak = 1; streak <= 2; ++streak) {
    SCOPED_TRACE(streak);
    // Long lines until one stays in flight and the next fails.
    while (Count(error) < streak && Clock::now() < give_up) {
      form.Tx->Write(paste.c_str());
      PumpFor(5ms);
    }
    ASSERT_EQ(Count(error), streak);
    for (int i = 0; i < 3; ++i) form.Tx->Write(command.c_str());
    EXPECT_EQ(Count(error), streak);
    // The far end reads again, well within the write limit: the write in
    // flight ends whole, and a command behind it goes out.
    std::string tail;
    char buffer[4096];
    while (tail.find(command) == std::string::npos && Clock::now() < give_up) {
      ssize_t got = 0;
      while ((got = read(master, buffer, sizeof buffer)) > 0) {
        tail.append(buffer, static_cast<size_t>(got));
        if (tail.size() > 64) tail.erase(0, tail.size() - 64);
      }
      form.Tx->Write(command.c_str());
      PumpFor(5ms);
    }
    ASSERT_NE(tail.find(command), std::string::npos);
    EXPECT_FALSE(LinkDeviceGone());
    const Clock::time_point quiet = Clock::now() + std::chrono::milliseconds(WriteLimitMs);
    while (Clock::now() < quiet) {
      form.Tx->Write(command.c_str());
      while (read(master, buffer, sizeof buffer) > 0) {
      }
      PumpFor(50ms);
    }
    EXPECT_EQ(Count(error), streak) << "the commands went out";
  }
  close(master);
}

}  // namespace
