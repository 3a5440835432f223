// A console whose line ends in a serial device server: the real ser2net
// serves the stand-in console's line on 127.0.0.1, and COM1 names it as
// tcp:127.0.0.1:PORT or rfc2217:127.0.0.1:PORT. The console must see exactly
// what it sees on a local line, with no Telnet byte among it.
#include <sstream>
#include <thread>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"
#include "tests/support/Ser2Net.h"

namespace {

using namespace std::chrono_literals;

// Each test runs twice, once for each value of the bool parameter, which is handed to the server's
// options. A test calls AddServedConsole first, since StartProgram must find COM1 already naming
// the server, and TitleFor reads server_, which is null until then.
class ServedConsoleTest : public ProgramTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The stand-in console as COM1, served by ser2net.
  sim::ConsoleSim& AddServedConsole() {
    sim::ConsoleSim& console = AddConsole(1);
    server_ =
        std::make_unique<test_peer::Ser2Net>(test_peer::Ser2NetOptions{PortPath(1), GetParam()});
    std::string error;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // reference cannot do.
    EXPECT_TRUE(server_->Start(&error)) << error;
    SetPortPath(1, server_->PortName());
    return console;
  }
  // The caption names the port by host and port.
  std::string TitleFor(const std::string& state) const {
    return "Brennick Console Setup - COM1 (127.0.0.1:" + std::to_string(server_->Port()) +
           "): " + state;
  }
  bool WaitForTitle(const std::string& title, std::chrono::milliseconds limit) {
    return WaitFor([&] { return user_->Title() == title; }, limit);
  }

  std::unique_ptr<test_peer::Ser2Net> server_;
};

// Counts lines, not occurrences: a line that holds the part twice adds one.
int LinesWith(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  int count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(part) != std::string::npos;
  return count;
}

TEST_P(ServedConsoleTest, ReadsBackPollsAndSendsAClickThroughTheServer) {
  sim::ConsoleSim& console = AddServedConsole();
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  // The first readback also sends two settings, "TC +!" and "AQ -!", among its reads. Three polls
  // follow, which makes twelve commands.
  const Commands readback = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!", "TC +!",
                             "RM 033F!", "AQ -!",    "RM 0330!", Poll,       Poll,       Poll};
  ASSERT_TRUE(WaitForCommandCount(console, readback.size(), 20s)) << ProgramOutput();
  Commands sent = console.CommandsSoFar();
  // Only the first twelve are compared, because polling goes on and the log may already be longer.
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + static_cast<long>(readback.size())), readback);

  const size_t beforeClick = console.CommandsSoFar().size();
  user_->Click(place::RadioItem(place::Channel1, 1));
  EXPECT_TRUE(WaitFor([&] { return !CommandsAfter(console, beforeClick).empty(); }, 10s));
  EXPECT_EQ(CommandsAfter(console, beforeClick), Commands{"MC 1-!"});
  // Bit 0 of the register is clear for Line, so this shows that the console acted on the command
  // and did not merely receive it.
  EXPECT_EQ(console.Snapshot().registers[0x33B] & 1, 0) << "Channel 1 is on Line";
}

TEST_P(ServedConsoleTest, StoppedServerIsALostPortThatComesBackByItself) {
  sim::ConsoleSim& console = AddServedConsole();
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(console, Poll, 1, 20s)) << ProgramOutput();
  EXPECT_TRUE(WaitForTitle(TitleFor("connected"), 5s)) << user_->Title();

  server_->Stop();
  ASSERT_TRUE(WaitForTitle(TitleFor("lost, trying again"), 5s)) << user_->Title();
  // The tries meet a refused connection each time and cost next to nothing.
  const std::chrono::milliseconds before = program_.CpuTime();
  std::this_thread::sleep_for(3s);
  // The limit is half of the three seconds slept; a loop retrying without a pause would use close
  // to all of them.
  EXPECT_LT((program_.CpuTime() - before).count(), 1500);

  // Taken while the server is still down, so that whatever is logged from this index on belongs to
  // the new connection.
  const size_t heardBeforeReturn = console.CommandsSoFar().size();
  std::string error;
  ASSERT_TRUE(server_->Start(&error)) << error;
  ASSERT_TRUE(WaitForCommand(console, Poll, Count(console.CommandsSoFar(), Poll) + 1, 15s));
  Commands expected = SettingReads;
  expected.push_back(Poll);
  Commands heard = console.CommandsSoFar();
  Commands reads;
  // Keeps the reads and the poll, which also begins with "RM ", and drops any settings sent
  // between them. If too few arrive, the comparison fails on length.
  for (size_t i = heardBeforeReturn; i < heard.size() && reads.size() < expected.size(); ++i)
    if (heard[i].rfind("RM ", 0) == 0) reads.push_back(heard[i]);
  EXPECT_EQ(reads, expected);
  EXPECT_TRUE(WaitForTitle(TitleFor("connected"), 5s)) << user_->Title();

  user_->Click(place::TerminalButton);
  const std::string memo = user_->CopyMemoText(place::Memo);
  const std::string port = "COM1 (127.0.0.1:" + std::to_string(server_->Port()) + ")";
  // Exactly one line for the whole outage: the repeated tries must not each add their own.
  EXPECT_EQ(LinesWith(memo, port + " lost: "), 1) << memo;
  EXPECT_EQ(LinesWith(memo, port + " back: "), 1) << memo;
}

INSTANTIATE_TEST_SUITE_P(RawAndTelnet, ServedConsoleTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The suffix tells the two runs apart in the test names: false gives
                           // "RawTcp", true "Rfc2217".
                           return std::string(info.param ? "Rfc2217" : "RawTcp");
                         });

}  // namespace
