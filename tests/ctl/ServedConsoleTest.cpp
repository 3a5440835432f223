// brennick-ctl on a console whose line the real ser2net serves with Com Port
// Control: --port takes the network port's name as it takes a device, and a
// COM port that ports.conf names as one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/ctl/CtlFixture.h"
#include "tests/ctl/PluginLine.h"
#include "tests/support/Ser2Net.h"

namespace {

using namespace std::chrono_literals;
using Commands = std::vector<std::string>;

// Another client of the server, working the console: it has the port from
// the moment the console has its command.
class OtherClient {
 public:
  OtherClient(int port, sim::ConsoleSim& console) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char command[] = "RM 0330!";
    served_ = fd_ >= 0 &&
              connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              send(fd_, command, sizeof command - 1, MSG_NOSIGNAL) == sizeof command - 1 &&
              console.WaitForCommand(10s) == std::optional<std::string>("RM 0330!");
  }
  ~OtherClient() {
    if (fd_ >= 0) close(fd_);
  }
  bool Served() const { return served_; }

 private:
  int fd_ = -1;
  bool served_ = false;
};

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
  EXPECT_EQ(NewCommands(0), (Commands{"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!",
                                      "RM 033F!", "RM 0330!"}));
}

// Every message names a network port as it was given; a COM port with the
// device that stands behind it.
TEST_F(CtlTest, UnreachableNetworkPortIsAPortFailureNamingPortAndCause) {
  const std::string port = std::to_string(test_peer::FreeLocalPort());
  const std::string raw = "tcp:127.0.0.1:" + port;
  const std::string rfc2217 = "rfc2217:127.0.0.1:" + port;
  const std::pair<std::string, std::string> cases[] = {
      {raw, raw}, {rfc2217, rfc2217}, {"COM3", "COM3 (" + rfc2217 + ")"}};
  WritePortsConf("COM3=" + rfc2217 + "\n");
  LeavePortUnset(3);
  for (const auto& [given, named] : cases) {
    CtlResult backup = Run({"--port", given, "backup", "-"});
    EXPECT_EQ(backup.code, 2);
    EXPECT_EQ(backup.out, "");
    EXPECT_EQ(backup.err, "brennick-ctl: " + named + ": connection refused\n");
  }
}

// ser2net serves a port to one client and turns the next away with "Port
// already in use": the port is held by another program, as a local one that
// the window has open, on raw TCP and RFC 2217 alike.
TEST_F(CtlTest, ANetworkPortThatAnotherClientHasIsHeld) {
  StartConsole(0);
  for (bool rfc2217 : {false, true}) {
    SCOPED_TRACE(rfc2217 ? "rfc2217" : "tcp");
    test_peer::Ser2Net server({Console(0).SlavePath(), rfc2217});
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    OtherClient other(server.Port(), Console(0));
    ASSERT_TRUE(other.Served());
    const std::string port = server.PortName();

    CtlResult show = Run({"--port", port, "show"});
    EXPECT_EQ(show.code, 2);
    EXPECT_EQ(show.out, "");
    EXPECT_EQ(show.err, "brennick-ctl: " + port + ": held by another program\n");

    const std::string facility = WriteFile("building.conf", "studio1 " + port + "\n");
    CtlResult check = Run({"check", facility});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.out, "studio1   " + port + "   held by another program\n");

    CtlResult plugin = Run({"check", "--plugin", facility});
    EXPECT_EQ(plugin.code, 1) << plugin.out;
    std::string why;
    const std::optional<PluginLine> line = ParsePluginLine(Lines(plugin.out).at(0), &why);
    ASSERT_TRUE(line) << why;
    EXPECT_EQ(line->status, "WARNING");
    EXPECT_EQ(line->text, "0 of 1 as planned. studio1 held by another program");
    server.Stop();
  }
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
  EXPECT_EQ(NewCommands(0), (Commands{"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!",
                                      "RM 033F!", "RM 0330!"}));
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
