// brennick-ctl on a console whose line the real ser2net serves with Com Port
// Control: --port takes the network port's name as it takes a device.
#include "tests/ctl/CtlFixture.h"
#include "tests/support/Ser2Net.h"

namespace {

using Commands = std::vector<std::string>;

TEST_F(CtlTest, BacksUpAConsoleServedOverTheNetwork) {
  StartConsole(0, {{0x33B, 0x0002}, {0x330, 6060}});
  test_peer::Ser2Net server({Console(0).SlavePath(), true});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  CtlResult backup = Run({"--port", server.PortName(), "backup", "-"});
  ASSERT_EQ(backup.code, 0) << backup.err;
  std::vector<std::string> lines = Lines(backup.out);
  ASSERT_EQ(lines.size(), 12u) << backup.out;
  EXPECT_EQ(lines[0].rfind("# brennick-ctl backup of " + server.PortName() + " at ", 0), 0u)
      << lines[0];
  EXPECT_EQ(lines[1], "ch1=line");
  EXPECT_EQ(lines[11], "inhand=6060");
  // Exactly the reads, with no Telnet byte among them.
  EXPECT_EQ(NewCommands(0), (Commands{"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                                      "RM 0318!", "RM 033F!", "RM 0330!"}));
}

TEST_F(CtlTest, UnreachableNetworkPortIsAPortFailureNamingHostPortAndCause) {
  const std::string port = std::to_string(test_peer::FreeLocalPort());
  CtlResult backup = Run({"--port", "rfc2217:127.0.0.1:" + port, "backup", "-"});
  EXPECT_EQ(backup.code, 2);
  EXPECT_EQ(backup.out, "");
  EXPECT_NE(backup.err.find("127.0.0.1:" + port + ": connection refused"), std::string::npos)
      << backup.err;
}

}  // namespace
