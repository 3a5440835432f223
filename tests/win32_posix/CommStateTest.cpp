// Line settings (DCB) and time-outs of a port on a pseudo-terminal.
#include <gtest/gtest.h>

#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

using CommStateTest = PortTest;

// Reads the settings into a zeroed DCB. The check is an EXPECT because a fatal assertion cannot
// return a value from a helper; after a failed read the caller gets whatever the structure then
// holds and the test goes on.
DCB StateOf(HANDLE port) {
  DCB dcb = {};
  EXPECT_TRUE(GetCommState(port, &dcb)) << "error " << GetLastError();
  return dcb;
}

// What the link does to a port: 38400 baud, 8N1, DTR and RTS off, the rest
// as the driver reported it.
DCB ConsoleSettings(DCB dcb, DWORD baud = 38400) {
  // The structure came by value, so the caller's copy keeps the old settings and can still be
  // compared with what the port reports later.
  dcb.BaudRate = baud;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  return dcb;
}

TEST_F(CommStateTest, FreshPortReportsARawLine) {
  DCB dcb = StateOf(port_);
  EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
  EXPECT_EQ(dcb.fBinary, 1u);
  // The speed belongs to the device and may be left from an earlier opening, so the test asks only
  // that one is reported.
  EXPECT_NE(dcb.BaudRate, 0u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_EQ(dcb.fOutX, 0u);  // XON and XOFF pass as data
  EXPECT_EQ(dcb.fInX, 0u);
  EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_ENABLE);
  EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_ENABLE);
}

TEST_F(CommStateTest, ConsoleSettingsReadBackAndOthersAreKept) {
  DCB before = StateOf(port_);
  DCB wanted = ConsoleSettings(before);
  ASSERT_TRUE(SetCommState(port_, &wanted)) << "error " << GetLastError();
  DCB after = StateOf(port_);
  EXPECT_EQ(after.BaudRate, 38400u);
  EXPECT_EQ(after.ByteSize, 8);
  EXPECT_EQ(after.Parity, NOPARITY);
  EXPECT_EQ(after.StopBits, ONESTOPBIT);
  EXPECT_EQ(after.fDtrControl, DTR_CONTROL_DISABLE);
  EXPECT_EQ(after.fRtsControl, RTS_CONTROL_DISABLE);
  // ConsoleSettings leaves these fields as they were read, so they must come back equal to the
  // first reading, whatever that was.
  EXPECT_EQ(after.fOutxCtsFlow, before.fOutxCtsFlow);
  EXPECT_EQ(after.fOutX, before.fOutX);
  EXPECT_EQ(after.fInX, before.fInX);
  EXPECT_EQ(after.fBinary, before.fBinary);
}

TEST_F(CommStateTest, DeviceKeepsTheSpeedAcrossAReopen) {
  // A Linux pseudo-terminal starts at 38400 baud, so 9600 after the reopen shows the speed set
  // before the close. The far end keeps the terminal alive in between.
  DCB wanted = ConsoleSettings(StateOf(port_), 9600);
  ASSERT_TRUE(SetCommState(port_, &wanted));
  ASSERT_TRUE(CloseHandle(port_));
  HANDLE reopened = OpenPort("COM1");
  ASSERT_NE(reopened, INVALID_HANDLE_VALUE);
  EXPECT_EQ(StateOf(reopened).BaudRate, 9600u);
}

// A pseudo-terminal forces 8 data bits and no parity; the port still reports
// what was set on it.
TEST_F(CommStateTest, SettingsAPseudoTerminalCannotHoldReadBackAsSet) {
  DCB wanted = StateOf(port_);
  // Each value here differs from the console settings, so 7 bits, even parity and two stop bits
  // can be read back only if the port remembers the request and does not ask the terminal.
  wanted.BaudRate = 19200;
  wanted.ByteSize = 7;
  wanted.Parity = EVENPARITY;
  wanted.StopBits = TWOSTOPBITS;
  wanted.fOutxCtsFlow = 1;
  ASSERT_TRUE(SetCommState(port_, &wanted));
  DCB after = StateOf(port_);
  EXPECT_EQ(after.BaudRate, 19200u);
  EXPECT_EQ(after.ByteSize, 7);
  EXPECT_EQ(after.Parity, EVENPARITY);
  EXPECT_EQ(after.StopBits, TWOSTOPBITS);
  EXPECT_EQ(after.fOutxCtsFlow, 1u);
}

TEST_F(CommStateTest, SettingsATerminalCannotTakeAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(DCB*);
  };
  // Each entry spoils one field of an otherwise accepted DCB. The last one changes only the stop
  // bits: it is the pairing with the 8 data bits already in the good settings that must be
  // refused.
  const Case cases[] = {
      {"baud 12345", [](DCB* d) { d->BaudRate = 12345; }},
      {"baud 0", [](DCB* d) { d->BaudRate = 0; }},
      {"9 data bits", [](DCB* d) { d->ByteSize = 9; }},
      {"4 data bits", [](DCB* d) { d->ByteSize = 4; }},
      {"parity 5", [](DCB* d) { d->Parity = 5; }},
      {"stop bits 3", [](DCB* d) { d->StopBits = 3; }},
      {"1.5 stop bits with 8 data bits", [](DCB* d) { d->StopBits = ONE5STOPBITS; }},
  };
  DCB good = ConsoleSettings(StateOf(port_));
  ASSERT_TRUE(SetCommState(port_, &good));
  for (const Case& c : cases) {
    // Starting from a new copy keeps one case's bad value out of the next.
    DCB bad = good;
    c.spoil(&bad);
    // Clears the code left by the previous case, which would otherwise satisfy the check below
    // without this call having set it.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetCommState(port_, &bad)) << c.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
    // A refused request must change nothing: after the 12345 baud case the port still reports
    // 38400.
    DCB after = StateOf(port_);
    EXPECT_EQ(after.BaudRate, 38400u) << c.what;
    EXPECT_EQ(after.ByteSize, 8) << c.what;
  }
}

TEST_F(CommStateTest, TimeoutsStartAtZeroAndReadBack) {
  // Filled with ones so that a call which succeeds without writing the structure is noticed.
  COMMTIMEOUTS timeouts = {1, 1, 1, 1, 1};
  ASSERT_TRUE(GetCommTimeouts(port_, &timeouts));
  EXPECT_EQ(timeouts.ReadIntervalTimeout, 0u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 0u);

  // Five different numbers, so two fields swapped on the way in or out would show.
  COMMTIMEOUTS wanted = {5, 2, 3, 4, 6};
  ASSERT_TRUE(SetCommTimeouts(port_, &wanted));
  COMMTIMEOUTS after = {};
  ASSERT_TRUE(GetCommTimeouts(port_, &after));
  EXPECT_EQ(after.ReadIntervalTimeout, 5u);
  EXPECT_EQ(after.ReadTotalTimeoutMultiplier, 2u);
  EXPECT_EQ(after.ReadTotalTimeoutConstant, 3u);
  EXPECT_EQ(after.WriteTotalTimeoutMultiplier, 4u);
  EXPECT_EQ(after.WriteTotalTimeoutConstant, 6u);
}

}  // namespace
}  // namespace win32_test
