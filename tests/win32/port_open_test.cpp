// Opening COM ports through the port map: the ports, exclusive use, errors.
#include <gtest/gtest.h>

#include "tests/win32/port_fixture.h"

namespace win32_test {
namespace {

using PortOpenTest = PortTest;

// Whether a byte written on port arrives at the far end.
bool Reaches(HANDLE port, FarEnd* far_end, const std::string& marker) {
  DWORD written = 0;
  if (!WriteFile(port, marker.data(), DWORD(marker.size()), &written, nullptr)) return false;
  return far_end->Receive(marker.size()) == marker;
}

TEST_F(PortOpenTest, Com1AndCom4OpenTheirMappedDevices) {
  HANDLE com4 = OpenPort("COM4");
  ASSERT_NE(com4, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  EXPECT_NE(com4, port_);
  EXPECT_TRUE(Reaches(port_, &line_, "one"));
  EXPECT_TRUE(Reaches(com4, &second_line_, "four"));
}

TEST_F(PortOpenTest, NamesOutsideThePortMapAreNotFound) {
  for (const char* name : {"COM5", "LPT1", "COM0", "", "CON"}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(OpenPort(name), INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << name;
  }
}

TEST_F(PortOpenTest, DeviceFailuresGiveTheirOwnCodes) {
  struct Case {
    std::string device;
    DWORD error;
  };
  const Case cases[] = {
      {kMissingDevice, ERROR_FILE_NOT_FOUND},
      {plain_file_.Path() + "/tty", ERROR_PATH_NOT_FOUND},  // a file as directory
      {"/tmp", ERROR_ACCESS_DENIED},                         // a directory
  };
  for (const Case& c : cases) {
    MapPorts(line_.DevicePath(), c.device, plain_file_.Path(), second_line_.DevicePath());
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(OpenPort("COM2"), INVALID_HANDLE_VALUE) << c.device;
    EXPECT_EQ(GetLastError(), c.error) << c.device;
  }
}

TEST_F(PortOpenTest, SecondOpenIsDeniedUntilTheFirstCloses) {
  EXPECT_EQ(OpenPort("COM1"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // The refused open must leave the holder's claim and line alone.
  EXPECT_EQ(OpenPort("COM1"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(IsMarkedExclusive(line_.DevicePath()));
  EXPECT_TRUE(Reaches(port_, &line_, "still mine"));

  ASSERT_TRUE(CloseHandle(port_));
  HANDLE again = OpenPort("COM1");
  EXPECT_NE(again, INVALID_HANDLE_VALUE) << "error " << GetLastError();
}

TEST_F(PortOpenTest, DeviceHeldByAnotherProgramIsDenied) {
  ASSERT_TRUE(CloseHandle(port_));
  int held = HoldLikeAnotherProgram(line_.DevicePath());
  ASSERT_GE(held, 0);
  EXPECT_EQ(OpenPort("COM1"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ReleaseHold(held);
  EXPECT_NE(OpenPort("COM1"), INVALID_HANDLE_VALUE) << "error " << GetLastError();
}

TEST_F(PortOpenTest, ClosingGivesTheDeviceBackToOtherPrograms) {
  EXPECT_TRUE(IsMarkedExclusive(line_.DevicePath()));
  EXPECT_LT(HoldLikeAnotherProgram(line_.DevicePath()), 0);
  ASSERT_TRUE(CloseHandle(port_));
  // TIOCEXCL would outlive the descriptor on a terminal someone else keeps
  // open, here the far end.
  EXPECT_FALSE(IsMarkedExclusive(line_.DevicePath()));
  int held = HoldLikeAnotherProgram(line_.DevicePath());
  EXPECT_GE(held, 0);
  ReleaseHold(held);
}

TEST_F(PortOpenTest, PlainFileOpensButHasNoLineSettings) {
  HANDLE file = OpenPort("COM3");
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  DCB dcb = {};
  EXPECT_FALSE(GetCommState(file, &dcb));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  COMMTIMEOUTS timeouts = {};
  EXPECT_FALSE(GetCommTimeouts(file, &timeouts));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  // It is still held like any port.
  EXPECT_EQ(OpenPort("COM3"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace win32_test
