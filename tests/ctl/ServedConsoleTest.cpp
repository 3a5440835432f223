// brennick-ctl on a console whose line the real ser2net serves with Com Port
// Control: --port takes the network port's name as it takes a device, and a
// COM port that ports.conf names as one.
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

TEST_F(CtlTest, ComPortOfPortsConfIsTheNetworkPortTheWindowChose) {
  StartConsole(0, {{0x33B, 0x0002}});
  test_peer::Ser2Net server({Console(0).SlavePath(), false});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  LeavePortUnset(2);
  WritePortsConf("# chosen in the Ports dialog\nCOM2=" + server.PortName() + "\nCOM7=/dev/ttyS6\n");

  CtlResult show = Run({"--port", "COM2", "show"});
  ASSERT_EQ(show.code, 0) << show.err;
  EXPECT_EQ(Lines(show.out).at(0), "Channel 1   Line");
  EXPECT_EQ(NewCommands(0), (Commands{"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                                      "RM 0318!", "RM 033F!", "RM 0330!"}));
  // The line it cannot use is told, naming the file and the line.
  EXPECT_EQ(show.err, "brennick-ctl: " + Folder() +
                          "/config/brennick-console-setup/ports.conf: line 3: \"COM7\" is no port; "
                          "the ports are COM1 to COM4\n");
}

TEST_F(CtlTest, TheVariableWinsOverPortsConf) {
  StartConsole(0);
  StartConsole(1);
  WritePortsConf("COM2=" + Console(0).SlavePath() + "\n");
  CtlResult show = Run({"--port", "COM2", "show"});
  ASSERT_EQ(show.code, 0) << show.err;
  EXPECT_TRUE(NewCommands(0).empty());
  EXPECT_EQ(NewCommands(1).size(), 7u);
}

}  // namespace
