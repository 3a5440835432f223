// Finding the machine's ports, on made-up /sys and /dev trees.
#include <gtest/gtest.h>

#include "ports/PortDiscovery.h"
#include "tests/support/PortTree.h"

namespace win32_test {
namespace {

using ports::DiscoverPorts;
using ports::PortTable;

// The device of each COM, "" for none.
std::vector<std::string> Devices(const PortTable& table) {
  // Position 0 is COM1, so the tests compare the whole assignment, empty ports included, in one
  // step.
  std::vector<std::string> devices;
  for (const ports::PortEntry& port : table) devices.push_back(port.device);
  return devices;
}

const char* const kFtdi = "usb-FTDI_FT232R_USB_UART_A10KQ3JF-if00-port0";
// Sorts before kFtdi, "B" coming before "F", which is what the order tests rely on.
const char* const kAcm = "usb-Brennick_Console_Link_0042-if00";

class PortDiscoveryTest : public ::testing::Test {
 protected:
  // With no previous table no number is held for anyone. Passing the last result back in is what
  // lets an adapter keep its number.
  PortTable Discover(const PortTable& previous = PortTable()) {
    return DiscoverPorts(tree_.Sys(), tree_.Dev(), previous);
  }
  PortTree tree_;
};

// The table has its four entries even when nothing is found; a free port is an entry with an empty
// device.
TEST_F(PortDiscoveryTest, MachineWithoutPortsHasNone) {
  EXPECT_EQ(Devices(Discover()), (std::vector<std::string>{"", "", "", ""}));
}

// The second argument of AddSerialPort is the UART count. Nodes with a count of 0 exist in the
// tree but take no COM number.
TEST_F(PortDiscoveryTest, OnlySerialNodesWithAUartCount) {
  tree_.AddSerialPort(0, 4);
  for (int n : {1, 2, 3}) tree_.AddSerialPort(n, 0);
  PortTable table = Discover();
  EXPECT_EQ(Devices(table), (std::vector<std::string>{tree_.Dev() + "/ttyS0", "", "", ""}));
  EXPECT_EQ(table[0].name, "ttyS0");
  EXPECT_EQ(table[0].product, "");
}

// ttyS1 has no UART, so it does not use up COM2, and the first adapter gets that number.
TEST_F(PortDiscoveryTest, AdaptersTakeTheNumbersLeftInByIdOrder) {
  tree_.AddSerialPort(0, 4);
  tree_.AddSerialPort(1, 0);
  // Plugged in the other way round: the by-id names set the order.
  tree_.PlugAdapter("ttyUSB0", kFtdi, "FT232R USB UART");
  tree_.PlugAdapter("ttyACM0", kAcm, "Console Link");
  PortTable table = Discover();
  EXPECT_EQ(Devices(table), (std::vector<std::string>{tree_.Dev() + "/ttyS0", tree_.ById(kAcm),
                                                      tree_.ById(kFtdi), ""}));
  EXPECT_EQ(table[1].name, "ttyACM0");
  EXPECT_EQ(table[1].product, "Console Link");
  EXPECT_EQ(table[2].name, "ttyUSB0");
  EXPECT_EQ(table[2].product, "FT232R USB UART");
}

// "usb-1a86" sorts before "usb-FTDI", so the FTDI adapter starts as COM2, at index 1.
TEST_F(PortDiscoveryTest, ReplugUnderANewNameKeepsTheNumber) {
  tree_.PlugAdapter("ttyUSB0", kFtdi, "FT232R USB UART");
  tree_.PlugAdapter("ttyUSB1", "usb-1a86_USB_Serial-if00-port0", "USB Serial");
  PortTable before = Discover();
  ASSERT_EQ(before[1].device, tree_.ById(kFtdi));

  tree_.UnplugAdapter("ttyUSB0", kFtdi);
  PortTable while_out = Discover(before);
  // Its number stays its own, so no other console can take it meanwhile.
  EXPECT_EQ(while_out[1].device, tree_.ById(kFtdi));
  EXPECT_FALSE(while_out[1].present);
  EXPECT_EQ(while_out[0].device, before[0].device);

  // The adapter returns as ttyUSB2 instead of ttyUSB0. It is known again by its by-id name, so the
  // device stays the same and only the short name changes.
  tree_.PlugAdapter("ttyUSB2", kFtdi, "FT232R USB UART");
  PortTable after = Discover(while_out);
  EXPECT_EQ(Devices(after), Devices(before));
  EXPECT_EQ(after[1].name, "ttyUSB2");
  EXPECT_TRUE(after[1].present);
}

// With no by-id link the device is the plain node under /dev, and it follows the linked adapter
// although it was plugged in first.
TEST_F(PortDiscoveryTest, AdapterWithoutByIdNameComesLast) {
  tree_.PlugAdapter("ttyUSB3", "", "Unnamed Adapter");
  tree_.PlugAdapter("ttyUSB0", kFtdi, "FT232R USB UART");
  PortTable table = Discover();
  EXPECT_EQ(Devices(table),
            (std::vector<std::string>{tree_.ById(kFtdi), tree_.Dev() + "/ttyUSB3", "", ""}));
  EXPECT_EQ(table[1].product, "Unnamed Adapter");
}

// Six candidates for four numbers: the UART takes COM1, adapters 0 to 2 take COM2 to COM4, and
// adapters 3 and 4 get none.
TEST_F(PortDiscoveryTest, OnlyFourPortsAreGivenOut) {
  tree_.AddSerialPort(0, 4);
  for (int i = 0; i < 5; ++i) {
    tree_.PlugAdapter("ttyUSB" + std::to_string(i), "usb-Adapter_" + std::to_string(i), "A");
  }
  PortTable table = Discover();
  EXPECT_EQ(table[3].device, tree_.ById("usb-Adapter_2"));
}

}  // namespace
}  // namespace win32_test
