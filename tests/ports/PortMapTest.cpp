// The port map, read without opening anything.
#include <gtest/gtest.h>

#include <unistd.h>

#include "ports/PortMap.h"
#include "tests/support/PortTree.h"
#include "tests/win32_posix/FarEnd.h"

namespace win32_test {
namespace {

using ports::DevicePathForPort;

// Tests that need a made-up tree set the roots themselves. TearDown puts the real ones back each
// time, so no later test searches the tree of an earlier one.
class PortMapTest : public ::testing::Test {
 protected:
  void TearDown() override { ports::SetDiscoveryRoots("/sys", "/dev"); }
};

// The arguments of MapPorts stand for COM1 to COM4 in order. The case of a port name does not
// matter, as "com4" shows.
TEST_F(PortMapTest, EnvironmentNamesTheDeviceOfEachPort) {
  MapPorts("/dev/pts/91", "/dev/pts/92", "/dev/pts/93", "/dev/pts/94");
  EXPECT_EQ(DevicePathForPort("COM1"), "/dev/pts/91");
  EXPECT_EQ(DevicePathForPort("COM2"), "/dev/pts/92");
  EXPECT_EQ(DevicePathForPort("COM3"), "/dev/pts/93");
  EXPECT_EQ(DevicePathForPort("COM4"), "/dev/pts/94");
  EXPECT_EQ(DevicePathForPort("com4"), "/dev/pts/94");
}

TEST_F(PortMapTest, EnvironmentWinsOverWhatWasFound) {
  PortTree tree;
  tree.AddSerialPort(0, 4);
  tree.PlugAdapter("ttyUSB0", "usb-FTDI_FT232R_USB_UART_A1-if00-port0", "FT232R USB UART");
  ports::SetDiscoveryRoots(tree.Sys(), tree.Dev());
  // An empty argument leaves that port to discovery. The adapter found for COM2 is hidden by the
  // variable and does not move on to COM3, which stays empty.
  MapPorts("", "/dev/pts/92", "", "");
  EXPECT_EQ(DevicePathForPort("COM1"), tree.Dev() + "/ttyS0");
  EXPECT_EQ(DevicePathForPort("COM2"), "/dev/pts/92");
  EXPECT_EQ(DevicePathForPort("COM3"), "");
  EXPECT_EQ(DevicePathForPort("COM4"), "");
  MapPorts("", "", "", "");
  EXPECT_EQ(DevicePathForPort("COM2"), tree.ById("usb-FTDI_FT232R_USB_UART_A1-if00-port0"));
}

TEST_F(PortMapTest, RemakeFindsAnAdapterPluggedInLater) {
  PortTree tree;
  ports::SetDiscoveryRoots(tree.Sys(), tree.Dev());
  // Clears the four variables, so that what COM1 gives below comes from discovery.
  MapPorts("", "", "", "");
  EXPECT_EQ(DevicePathForPort("COM1"), "");
  tree.PlugAdapter("ttyACM0", "usb-Console_Link-if00", "Console Link");
  EXPECT_EQ(DevicePathForPort("COM1"), "") << "the map is remade only when asked";
  ports::RemakePortMap();
  EXPECT_EQ(DevicePathForPort("COM1"), tree.ById("usb-Console_Link-if00"));
  EXPECT_EQ(ports::PortDeviceLabel(ports::DeviceOfPort(1)), "ttyACM0  Console Link");
}

// A name under /dev is returned unchanged, even with all four ports mapped elsewhere.
TEST_F(PortMapTest, DevicePathsStandAsTheyAre) {
  MapPorts("/dev/pts/91", "/dev/pts/92", "/dev/pts/93", "/dev/pts/94");
  EXPECT_EQ(DevicePathForPort("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(DevicePathForPort("/dev/serial/by-id/usb-X"), "/dev/serial/by-id/usb-X");
}

// Near misses that must not reach a device: numbers on both sides of 1 to 4, a trailing space, a
// path without its leading slash, and the Windows device prefix. A null name also gives an empty
// text.
TEST_F(PortMapTest, OtherNamesAreNoPorts) {
  MapPorts("/dev/pts/91", "/dev/pts/92", "/dev/pts/93", "/dev/pts/94");
  for (const char* name :
       {"COM0", "COM5", "COM10", "COM", "LPT1", "", "dev/pts/91", "\\\\.\\COM1", "COM1 "}) {
    EXPECT_EQ(DevicePathForPort(name), "") << '"' << name << '"';
  }
  EXPECT_EQ(DevicePathForPort(nullptr), "");
}

TEST_F(PortMapTest, ShortNamesOfDevices) {
  FarEnd line;
  // The process id keeps test runs going on at the same time from colliding on one link name.
  std::string link = "/tmp/brennick-short-name-" + std::to_string(getpid());
  ASSERT_EQ(symlink(line.DevicePath().c_str(), link.c_str()), 0);
  struct Case {
    std::string spec;
    std::string name;
  };
  // The name is the path without its leading "/dev/", five characters. The link points at a real
  // device but lies outside /dev, so it is returned whole rather than followed.
  const Case cases[] = {
      {"/dev/ttyUSB7", "ttyUSB7"},  // missing
      {"/dev/serial/by-id/usb-X-port0", "serial/by-id/usb-X-port0"},
      {line.DevicePath(), line.DevicePath().substr(5)},  // "pts/N"
      {link, link},                                      // not under /dev
      {"relative/path", "relative/path"},
  };
  for (const Case& c : cases) EXPECT_EQ(ports::ShortDeviceName(c.spec), c.name) << c.spec;
  // The checks above do not end the test when they fail, so the link is removed either way.
  unlink(link.c_str());
}

TEST_F(PortMapTest, MenuLabelsOfDevices) {
  struct Case {
    ports::PortEntry port;
    std::string label;
  };
  // The fields are device, name, product and present. The label joins the name and product with
  // two spaces, leaves out an empty product, and adds the unplugged mark when present is false; an
  // empty entry reads "(none)".
  const Case cases[] = {
      {{"", "", "", true}, "(none)"},
      {{"/dev/ttyS0", "ttyS0", "", true}, "ttyS0"},
      {{"/dev/serial/by-id/x", "ttyUSB0", "FT232R USB UART", true}, "ttyUSB0  FT232R USB UART"},
      {{"/dev/serial/by-id/x", "ttyUSB0", "FT232R USB UART", false},
       "ttyUSB0  FT232R USB UART  (unplugged)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ports::PortDeviceLabel(c.port), c.label);
}

}  // namespace
}  // namespace win32_test
