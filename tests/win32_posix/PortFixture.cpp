/*
 * Builds and clears the ground the port tests stand on. SetUp maps the four port names before it
 * opens COM1, since OpenPort finds the device by name alone. Handles from OpenPort and NewEvent go
 * on one list, which TearDown closes.
 */
#include "tests/win32_posix/PortFixture.h"

namespace win32_test {

void PortTest::SetUp() {
  ASSERT_TRUE(line_.IsOpen());
  ASSERT_TRUE(second_line_.IsOpen());
  ASSERT_FALSE(plain_file_.Path().empty());
  MapPorts(line_.DevicePath(), kMissingDevice, plain_file_.Path(), second_line_.DevicePath());
  port_ = OpenPort("COM1");
  ASSERT_NE(port_, INVALID_HANDLE_VALUE) << "error " << GetLastError();
}

// Closes what the test left open; handles the test closed itself just fail.
void PortTest::TearDown() {
  for (HANDLE handle : to_close_) CloseHandle(handle);
}

// Only a port that opened joins the close list; on failure the caller gets INVALID_HANDLE_VALUE to
// check.
HANDLE PortTest::OpenPort(const char* name) {
  HANDLE port =
      CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, 0);
  if (port != INVALID_HANDLE_VALUE) to_close_.push_back(port);
  return port;
}

void PortTest::SetReadInterval(DWORD milliseconds) {
  COMMTIMEOUTS timeouts = {};
  timeouts.ReadIntervalTimeout = milliseconds;
  SetTimeouts(timeouts);
}

void PortTest::SetTimeouts(const COMMTIMEOUTS& timeouts) {
  COMMTIMEOUTS copy = timeouts;
  // A failed ASSERT leaves only this helper: the calling test runs on unless it asks
  // HasFatalFailure.
  ASSERT_TRUE(SetCommTimeouts(port_, &copy));
}

HANDLE PortTest::NewEvent() {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  to_close_.push_back(event);
  return event;
}

bool Signalled(HANDLE event) { return WaitForSingleObject(event, kHangLimitMs) == WAIT_OBJECT_0; }

std::string AllByteValues() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes;
}

}  // namespace win32_test
