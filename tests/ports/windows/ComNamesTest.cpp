// COM names as Windows gives them out, as names the port map takes, and the
// product in a device manager's friendly name.
#include <gtest/gtest.h>

#include "ports/DeviceName.h"
#include "ports/PortMap.h"
#include "ports/PortsConf.h"
#include "ports/windows/ComNames.h"

namespace {

TEST(ComNamesTest, NumbersOfComNames) {
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"COM1", 1}, {"com12", 12}, {"Com256", 256}, {"COM257", 0},  {"COM0", 0}, {"COM01", 0},
      {"COM", 0},  {"COM1a", 0},  {"LPT1", 0},     {"COM1234", 0}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ports::ComNumber(c.name), c.number) << c.name;
  EXPECT_EQ(ports::ComName(12), "COM12");
}

TEST(ComNamesTest, ProductOfAFriendlyName) {
  const struct {
    const char* friendly;
    const char* com;
    const char* product;
  } cases[] = {
      {"USB Serial Port (COM12)", "COM12", "USB Serial Port"},
      {"Communications Port (COM1)", "COM1", "Communications Port"},
      // Only the port's own number is taken off.
      {"Prolific USB-to-Serial Comm Port (COM3)", "COM13",
       "Prolific USB-to-Serial Comm Port (COM3)"},
      {"Virtual Port", "COM5", "Virtual Port"},
      {" (COM5)", "COM5", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ports::ProductOfFriendlyName(c.friendly, c.com), c.product) << c.friendly;
  }
}

TEST(ComNamesTest, PortsByTheirWindowsNames) {
  for (const char* name : {"COM12", "com3", "\\\\.\\COM12", "\\\\.\\CNCA0"}) {
    EXPECT_TRUE(ports::IsLocalDeviceName(name)) << name;
    EXPECT_EQ(ports::PortNameProblem(name), "") << name;
  }
  for (const char* name : {"/dev/ttyUSB0", "COM0", "\\\\.\\", "ttyS0"}) {
    EXPECT_FALSE(ports::IsLocalDeviceName(name)) << name;
  }
  EXPECT_EQ(ports::PortNameProblem("/dev/ttyUSB0"),
            "\"/dev/ttyUSB0\" is neither a Windows port (COMn, or \\\\.\\NAME) nor a network port");

  // Windows opens COM10 and above only in the device namespace.
  EXPECT_EQ(ports::LocalDevicePath("com12"), "\\\\.\\COM12");
  EXPECT_EQ(ports::LocalDevicePath("\\\\.\\CNCA0"), "\\\\.\\CNCA0");
  EXPECT_EQ(ports::ShortDeviceName("\\\\.\\COM12"), "COM12");
  EXPECT_EQ(ports::ShortDeviceName("tcp:studio3.example:4001"), "studio3.example:4001");
}

}  // namespace
