// A test with COM1 open on a pseudo-terminal, as the link opens it.
#pragma once

#include <gtest/gtest.h>

#include "platform/win32_posix/win32.h"
#include "tests/win32_posix/FarEnd.h"

namespace win32_test {

const DWORD kMaxDword = 0xFFFFFFFFu;

// COM1 and COM4 are pseudo-terminals, COM2 a device that does not exist,
// COM3 a regular file.
class PortTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HANDLE OpenPort(const char* name);
  // Sets the read interval with all totals 0.
  void SetReadInterval(DWORD milliseconds);
  void SetTimeouts(const COMMTIMEOUTS& timeouts);
  // An auto-reset event, as the link's writer and receive thread make.
  HANDLE NewEvent();

  FarEnd line_;         // behind COM1
  FarEnd second_line_;  // behind COM4
  TempFile plain_file_;
  HANDLE port_ = INVALID_HANDLE_VALUE;  // COM1

 private:
  std::vector<HANDLE> to_close_;
};

bool Signalled(HANDLE event);

// Every byte value, CR, LF, NUL, XON, XOFF and 0x80-0xFF among them.
std::string AllByteValues();

}  // namespace win32_test
