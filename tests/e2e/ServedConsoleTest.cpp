// A console whose line ends in a serial device server: the real ser2net
// serves the stand-in console's line on 127.0.0.1, and COM1 names it as
// tcp:127.0.0.1:PORT or rfc2217:127.0.0.1:PORT. The console must see exactly
// what it sees on a local line, with no Telnet byte among it.
#include "tests/e2e/support/ControlPlaces.h"
#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/Ser2Net.h"

namespace {

using namespace std::chrono_literals;

class ServedConsoleTest : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ServedConsoleTest, ReadsBackPollsAndSendsAClickThroughTheServer) {
  sim::ConsoleSim& console = AddConsole(1);
  test_peer::Ser2Net server({PortPath(1), GetParam()});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  SetPortPath(1, server.PortName());
  ASSERT_NO_FATAL_FAILURE(StartProgram());

  const Commands readback = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!",
                             "TC +!",    "RM 033F!", "AQ -!",    "RM 0330!", Poll,
                             Poll,       Poll};
  ASSERT_TRUE(WaitForCommandCount(console, readback.size(), 20s)) << ProgramOutput();
  Commands sent = console.CommandsSoFar();
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + static_cast<long>(readback.size())), readback);

  const size_t beforeClick = console.CommandsSoFar().size();
  user_->Click(place::RadioItem(place::Channel1, 1));
  EXPECT_TRUE(WaitFor([&] { return !CommandsAfter(console, beforeClick).empty(); }, 10s));
  EXPECT_EQ(CommandsAfter(console, beforeClick), Commands{"MC 1-!"});
  EXPECT_EQ(console.Snapshot().registers[0x33B] & 1, 0) << "Channel 1 is on Line";
}

INSTANTIATE_TEST_SUITE_P(RawAndTelnet, ServedConsoleTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Rfc2217" : "RawTcp");
                         });

}  // namespace
