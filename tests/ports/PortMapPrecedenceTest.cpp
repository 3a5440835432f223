// Which rule gives a COM port its device: BRENNICK_COMn, then ports.conf,
// then discovery; on a made-up /sys and /dev with a ports.conf of the test's.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "ports/PortMap.h"
#include "ports/PortsConfFile.h"
#include "tests/support/PortTree.h"

namespace ports_test {
namespace {

namespace fs = std::filesystem;
using ports::PortSource;

const char* const kFtdi = "usb-FTDI_FT232R_USB_UART_A10KQ3JF-if00-port0";

// The environment and the discovery roots are shared by the whole process, so SetUp points both at
// the test's own and TearDown undoes that for the tests that follow.
class PortMapPrecedenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* config = getenv("XDG_CONFIG_HOME");
    had_config_ = config != nullptr;
    // Copied before the setenv below, which may make the pointer from getenv invalid.
    if (had_config_) saved_config_ = config;
    // The configuration folder lies beside the made-up /sys, so a ports.conf in the user's own
    // folder has no say in the results.
    setenv("XDG_CONFIG_HOME", (fs::path(tree_.Sys()).parent_path() / "config").c_str(), 1);
    // These variables win over the other two sources, so one inherited from the shell would hide
    // what is being tested.
    for (int n = 1; n <= 4; ++n) unsetenv(ports::PortVariable(n).c_str());
    // COM1 is a UART, COM2 an adapter; COM3 and COM4 have nothing.
    tree_.AddSerialPort(0, 4);
    tree_.PlugAdapter("ttyUSB0", kFtdi, "FT232R USB UART");
    // Comes after the tree is filled, because the tests look ports up straight away without
    // remaking the map, and a device added later would go unseen until a remake.
    ports::SetDiscoveryRoots(tree_.Sys(), tree_.Dev());
  }
  void TearDown() override {
    for (int n = 1; n <= 4; ++n) unsetenv(ports::PortVariable(n).c_str());
    if (had_config_)
      setenv("XDG_CONFIG_HOME", saved_config_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    ports::SetDiscoveryRoots("/sys", "/dev");
  }

  // Replaces the whole file. The stream is a temporary that closes at the end of its statement, so
  // the text is written out before the remake reads it.
  void WriteConf(const std::string& text) {
    fs::create_directories(fs::path(ports::PortsConfPath()).parent_path());
    std::ofstream(ports::PortsConfPath()) << text;
    ports::RemakePortMap();
  }

  // Asks for COM1 to COM4 by name, the way a caller would, so position 0 is COM1.
  std::vector<std::string> Devices() {
    std::vector<std::string> devices;
    for (int n = 1; n <= 4; ++n)
      devices.push_back(ports::DevicePathForPort(("COM" + std::to_string(n)).c_str()));
    return devices;
  }
  std::vector<PortSource> Sources() {
    std::vector<PortSource> sources;
    for (int n = 1; n <= 4; ++n) sources.push_back(ports::SourceOfPort(n));
    return sources;
  }

  PortTree tree_;
  // Tells an unset variable from one set to an empty text; saved_config_ is empty in both cases.
  bool had_config_ = false;
  std::string saved_config_;
};

TEST_F(PortMapPrecedenceTest, VariableThenFileThenDiscovery) {
  const std::string uart = tree_.Dev() + "/ttyS0", adapter = tree_.ById(kFtdi);
  EXPECT_EQ(Devices(), (std::vector<std::string>{uart, adapter, "", ""}));
  // Discovery is the last resort, so COM3 and COM4 report it as their source even though nothing
  // was found for them.
  EXPECT_EQ(Sources(), std::vector<PortSource>(4, PortSource::kDiscovery));

  WriteConf("COM1=tcp:studio3.example:4001\nCOM3=/dev/pts/93\n");
  EXPECT_EQ(Devices(),
            (std::vector<std::string>{"tcp:studio3.example:4001", adapter, "/dev/pts/93", ""}));
  EXPECT_EQ(Sources(), (std::vector<PortSource>{PortSource::kPortsConf, PortSource::kDiscovery,
                                                PortSource::kPortsConf, PortSource::kDiscovery}));
  EXPECT_EQ(ports::DeviceOfPort(1).name, "studio3.example:4001");

  // No remake follows: a variable counts from the next lookup, whereas a change to ports.conf
  // waits for RemakePortMap.
  setenv("BRENNICK_COM1", "/dev/pts/91", 1);
  setenv("BRENNICK_COM2", "/dev/pts/92", 1);
  EXPECT_EQ(Devices(), (std::vector<std::string>{"/dev/pts/91", "/dev/pts/92", "/dev/pts/93", ""}));
  EXPECT_EQ(Sources(), (std::vector<PortSource>{PortSource::kEnvironment, PortSource::kEnvironment,
                                                PortSource::kPortsConf, PortSource::kDiscovery}));
  // What loses is still known, for the Ports dialog to show.
  EXPECT_EQ(ports::PortsConfName(1), "tcp:studio3.example:4001");
  EXPECT_EQ(ports::DiscoveredPort(2).device, adapter);

  // An empty variable counts as unset.
  setenv("BRENNICK_COM1", "", 1);
  // COM1 falls back to the next rule, its line in ports.conf, and not straight to discovery.
  EXPECT_EQ(ports::SourceOfPort(1), PortSource::kPortsConf);
}

TEST_F(PortMapPrecedenceTest, BadLinesAreSkippedNamingFileAndLineAndTheRestCounts) {
  WriteConf("COM1=/dev/pts/91\nCOM9=/dev/pts/99\nCOM2=tcp:studio3\nCOM4=/dev/pts/94\n");
  // COM2's line has a host but no port, so it is dropped and COM2 goes back to the discovered
  // adapter. COM4, after both bad lines, still counts.
  EXPECT_EQ(Devices(),
            (std::vector<std::string>{"/dev/pts/91", tree_.ById(kFtdi), "", "/dev/pts/94"}));
  const std::string path = ports::PortsConfPath();
  ASSERT_EQ(ports::PortsConfProblems().size(), 2u);
  EXPECT_EQ(ports::PortsConfProblems()[0],
            path + ": line 2: \"COM9\" is no port; the ports are COM1 to COM4");
  // Finding the text at position 0 is a test for how the message begins; the wording of the reason
  // after it is left open.
  EXPECT_EQ(ports::PortsConfProblems()[1].rfind(path + ": line 3: COM2: \"tcp:studio3\"", 0), 0u)
      << ports::PortsConfProblems()[1];
}

TEST_F(PortMapPrecedenceTest, TheFileIsReadAgainWhenTheMapIsRemade) {
  WriteConf("COM2=/dev/pts/92\n");
  EXPECT_EQ(ports::DevicePathForPort("COM2"), "/dev/pts/92");
  // Written directly, not through WriteConf, which would remake the map at once and hide what the
  // next line checks.
  std::ofstream(ports::PortsConfPath()) << "COM2=rfc2217:studio3:4001\n";
  EXPECT_EQ(ports::DevicePathForPort("COM2"), "/dev/pts/92") << "read again only when asked";
  ports::RemakePortMap();
  EXPECT_EQ(ports::DevicePathForPort("COM2"), "rfc2217:studio3:4001");
  // A missing file is no problem to report; its ports just fall back to discovery.
  fs::remove(ports::PortsConfPath());
  ports::RemakePortMap();
  EXPECT_EQ(ports::DevicePathForPort("COM2"), tree_.ById(kFtdi));
  EXPECT_TRUE(ports::PortsConfProblems().empty());
}

// This list is not bound to the four COM numbers: ttyS5 appears, and ttyS1, with no UART, does
// not. The devices are added after SetUp and show without a remake. ttyACM0 has no by-id name, so
// it follows ttyUSB0 and is given by its plain node.
TEST_F(PortMapPrecedenceTest, SerialDevicesNowListsUartsThenAdapters) {
  tree_.AddSerialPort(5, 4);
  tree_.AddSerialPort(1, 0);
  tree_.PlugAdapter("ttyACM0", "", "Console Link");
  std::vector<ports::PortEntry> devices = ports::SerialDevicesNow();
  std::vector<std::string> names;
  for (const ports::PortEntry& device : devices)
    names.push_back(device.name + "|" + device.device + "|" + device.product);
  EXPECT_EQ(names, (std::vector<std::string>{"ttyS0|" + tree_.Dev() + "/ttyS0|",
                                             "ttyS5|" + tree_.Dev() + "/ttyS5|",
                                             "ttyUSB0|" + tree_.ById(kFtdi) + "|FT232R USB UART",
                                             "ttyACM0|" + tree_.Dev() + "/ttyACM0|Console Link"}));
}

}  // namespace
}  // namespace ports_test
