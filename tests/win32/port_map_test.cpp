// The port map, read without opening anything.
#include <gtest/gtest.h>

#include "platform/win32/port_map.h"
#include "tests/win32/far_end.h"

namespace win32_test {
namespace {

using win32::DevicePathForPort;

TEST(PortMapTest, EnvironmentNamesTheDeviceOfEachPort) {
  // The four paths all differ, so a result taken from the wrong variable fails the comparison.
  MapPorts("/dev/pts/91", "/dev/pts/92", "/dev/pts/93", "/dev/pts/94");
  EXPECT_EQ(DevicePathForPort("COM1"), "/dev/pts/91");
  EXPECT_EQ(DevicePathForPort("COM2"), "/dev/pts/92");
  EXPECT_EQ(DevicePathForPort("COM3"), "/dev/pts/93");
  EXPECT_EQ(DevicePathForPort("COM4"), "/dev/pts/94");
  // Upper and lower case count as the same port name.
  EXPECT_EQ(DevicePathForPort("com4"), "/dev/pts/94");
}

TEST(PortMapTest, EmptyVariableLeavesTheMachinesOwnPort) {
  // An empty string falls back to the built-in device, numbered one below the port: COM1 gives
  // ttyS0 and COM3 gives ttyS2.
  MapPorts("", "/dev/pts/92", "", "/dev/pts/94");
  EXPECT_EQ(DevicePathForPort("COM1"), "/dev/ttyS0");
  EXPECT_EQ(DevicePathForPort("COM3"), "/dev/ttyS2");
}

TEST(PortMapTest, OtherNamesAreNoPorts) {
  MapPorts("/dev/pts/91", "/dev/pts/92", "/dev/pts/93", "/dev/pts/94");
  // The match is on the whole name, so a device path, a prefix or a trailing space gives an empty
  // result.
  for (const char* name : {"COM0", "COM5", "COM10", "COM", "LPT1", "", "/dev/pts/91",
                           "\\\\.\\COM1", "COM1 "}) {
    EXPECT_EQ(DevicePathForPort(name), "") << '"' << name << '"';
  }
  EXPECT_EQ(DevicePathForPort(nullptr), "");
}

}  // namespace
}  // namespace win32_test
