// A row of the Ports dialog: its list, and the name in ports.conf that a
// choice makes, and back.
#include <gtest/gtest.h>

#include "console/PortsDialogRows.h"

namespace {

// Checks the functions behind one dialog row without opening a window. RowItems builds the list
// from the machine's devices and the name now in the file, ChoiceForName turns a name into an item
// number with host and port, and NameForChoice turns these back into the name. An item number
// means something only for the list it was made with, since the network items come after however
// many devices there are. SamePort compares two names.
const ports::PortEntry Uart{"/dev/ttyS0", "ttyS0", "", true};
const ports::PortEntry Ftdi{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KQ3JF-if00-port0",
                            "ttyUSB0", "FT232R USB UART", true};
const ports::PortEntry Acm{"/dev/ttyACM0", "ttyACM0", "Console Link", true};

std::vector<std::string> Captions(const std::vector<RowItem>& items) {
  std::vector<std::string> captions;
  for (const RowItem& item : items) captions.push_back(item.caption);
  return captions;
}

TEST(PortsDialogRowsTest, TheListOffersTheMachinesDevicesBetweenAutomaticAndNetwork) {
  // The adapter named by its by-id path shows the last part of that path too; the two with plain
  // /dev names do not.
  EXPECT_EQ(Captions(RowItems({Uart, Ftdi, Acm}, "")),
            (std::vector<std::string>{
                "Found automatically", "ttyS0",
                "ttyUSB0  FT232R USB UART  usb-FTDI_FT232R_USB_UART_A10KQ3JF-if00-port0",
                "ttyACM0  Console Link", "Network port tcp:HOST:PORT",
                "Network port rfc2217:HOST:PORT"}));
  // A device the file names that the machine lacks now stays choosable.
  std::vector<RowItem> items = RowItems({Uart}, "/dev/serial/by-id/usb-gone-if00");
  EXPECT_EQ(Captions(items), (std::vector<std::string>{
                                 "Found automatically", "ttyS0", "/dev/serial/by-id/usb-gone-if00",
                                 "Network port tcp:HOST:PORT", "Network port rfc2217:HOST:PORT"}));
  EXPECT_EQ(items[2].device, "/dev/serial/by-id/usb-gone-if00");
  // Four items: automatic, ttyS0 and the two network kinds. A device listed twice would make five.
  EXPECT_EQ(RowItems({Uart}, "/dev/ttyS0").size(), 4u) << "a listed device comes once";
  EXPECT_EQ(RowItems({Uart}, "tcp:studio3:4001").size(), 4u) << "a network port is no device";
}

TEST(PortsDialogRowsTest, NamesAndChoicesGoBothWays) {
  // Two devices put the items at 0 automatic, 1 ttyS0, 2 ttyUSB0, 3 tcp and 4 rfc2217, the numbers
  // used in the cases.
  const std::vector<RowItem> items = RowItems({Uart, Ftdi}, "");
  struct Case {
    std::string name;
    int item;
    std::string host, port;
  };
  const Case cases[] = {
      {"", 0, "", ""},
      {"/dev/ttyS0", 1, "", ""},
      {Ftdi.device, 2, "", ""},
      {"tcp:studio3.example:4001", 3, "studio3.example", "4001"},
      {"rfc2217:10.20.0.5:4002", 4, "10.20.0.5", "4002"},
      {"rfc2217:[2001:db8::7]:4001", 4, "2001:db8::7", "4001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowChoice choice = ChoiceForName(items, c.name);
    EXPECT_EQ(choice.item, c.item);
    EXPECT_EQ(choice.host, c.host);
    EXPECT_EQ(choice.port, c.port);
    // The way back must give the very same text, so the brackets taken off an IPv6 host are put on
    // again.
    EXPECT_EQ(NameForChoice(items[static_cast<size_t>(choice.item)], choice.host, choice.port),
              c.name);
  }
}

TEST(PortsDialogRowsTest, TypedHostAndPortMakeTheNetworkName) {
  const RowItem raw{RowKind::RawTcp, "", ""};
  const RowItem telnet{RowKind::Rfc2217, "", ""};
  EXPECT_EQ(NameForChoice(raw, "  studio3.example ", " 4001"), "tcp:studio3.example:4001");
  // An address with colons gets brackets, which keep its last part apart from the port; one typed
  // with brackets gets no second pair.
  EXPECT_EQ(NameForChoice(telnet, "2001:db8::7", "4001"), "rfc2217:[2001:db8::7]:4001");
  EXPECT_EQ(NameForChoice(telnet, "[2001:db8::7]", "4001"), "rfc2217:[2001:db8::7]:4001");
  // What cannot be a port is left for the check before it is kept or tried.
  EXPECT_EQ(NameForChoice(raw, "", ""), "tcp::");
  EXPECT_EQ(NameForChoice(raw, "studio3", "0"), "tcp:studio3:0");
  // Host and port left in the boxes have no effect on an automatic row.
  EXPECT_EQ(NameForChoice({RowKind::Automatic, "", ""}, "studio3", "4001"), "");
}

TEST(PortsDialogRowsTest, SamePortByNameDeviceOrServer) {
  EXPECT_TRUE(SamePort("/dev/ttyS0", "/dev/ttyS0"));
  EXPECT_TRUE(SamePort("tcp:studio3:4001", "rfc2217:studio3:4001")) << "one server port";
  EXPECT_FALSE(SamePort("tcp:studio3:4001", "tcp:studio3:4002"));
  EXPECT_FALSE(SamePort("/dev/ttyS0", "/dev/ttyS1"));
  EXPECT_FALSE(SamePort("/dev/ttyS0", "")) << "no link open";
  // Two empty names are equal as text, yet they do not count as the same port.
  EXPECT_FALSE(SamePort("", ""));
}

}  // namespace
