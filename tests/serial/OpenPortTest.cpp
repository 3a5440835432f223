// Opening the port and bringing the link up and down.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "serial/AsyncRxThread.h"
#include "serial/AsyncTx.h"
#include "serial/Link.h"
#include "serial/OpenPort.h"
#include "tests/serial/LinkTestForm.h"
#include "tests/support/SimConsole.h"
#include "tests/support/TestPorts.h"

using Lines = std::vector<std::string>;

class OpenPortTest : public ::testing::Test {
 protected:
  // Runs after a test's own locals are gone but before the form is destroyed, so a link that a
  // test leaves open is closed while the window it reports to still exists.
  void TearDown() override { CloseLink(); }
  LinkTestForm form;
};

TEST_F(OpenPortTest, OpensCom1AndCom4ThroughThePortMap) {
  SimConsole console;
  for (int index : {0, 3}) {
    PointPorts(index == 0 ? console.Path() : "", "", "", index == 3 ? console.Path() : "");
    HANDLE port = OpenPort(index, 38400);
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << "index " << index;
    // Both passes open the same console, and a port still held would be denied, so this handle has
    // to go before the next pass.
    CloseHandle(port);
  }
  EXPECT_EQ(form.MemoLines(), (Lines{"Port opened..", "Port opened.."}));
}

TEST_F(OpenPortTest, ConfiguresTheLineForTheConsole) {
  SimConsole console;
  HANDLE port = OpenPort(0, 38400);
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  DCB dcb;
  ASSERT_TRUE(GetCommState(port, &dcb));
  EXPECT_EQ(dcb.BaudRate, 38400u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_DISABLE);
  EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_DISABLE);
  // Flow control is left as the device had it: off on a fresh terminal.
  EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
  EXPECT_EQ(dcb.fOutX, 0u);
  COMMTIMEOUTS timeouts;
  ASSERT_TRUE(GetCommTimeouts(port, &timeouts));
  // With both read totals at 0, a read waits without limit for its first byte and ends once 5 ms
  // pass without another.
  EXPECT_EQ(timeouts.ReadIntervalTimeout, 5u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
  // A write has 2 s in all, however long it is.
  EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 2000u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
  CloseHandle(port);
}

TEST_F(OpenPortTest, MissingDeviceLeavesTheLinkClosed) {
  PointPorts("");
  EXPECT_EQ(OpenLink(0), 0);
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(form.Tx, nullptr);
  EXPECT_EQ(form.RxThread, nullptr);
  // Index 0 is port number 1 in the path; the cause follows the general message as a line of its
  // own.
  EXPECT_EQ(form.MemoLines(),
            (Lines{"Port does not exist!", MissingDevicePath(1) + ": no such device"}));
}

TEST_F(OpenPortTest, IndexOutsideThePortTableIsReportedAsMissing) {
  // Indexes 0 to 3 are the table, and -1 and 4 lie just outside its two ends. Such an index gets
  // one line only, with no device path to name.
  for (int index : {-1, 4, 7, 48}) {
    form.Memo1->Clear();
    EXPECT_EQ(OpenPort(index, 38400), INVALID_HANDLE_VALUE) << index;
    EXPECT_EQ(form.MemoLines(), (Lines{"Port does not exist!"})) << index;
  }
}

TEST_F(OpenPortTest, PortHeldByAnotherProgramIsDenied) {
  SimConsole console;
  // Share mode 0 makes this handle exclusive, so a second handle in the same process can stand for
  // the other program.
  HANDLE holder = CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, 0);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenLink(0), 0);
  EXPECT_EQ(form.MemoLines(),
            (Lines{"Windows denied access!", console.Path() + ": held by another program"}));
  CloseHandle(holder);
  EXPECT_EQ(OpenLink(0), 1) << "the port opens once the other program let it go";
}

TEST_F(OpenPortTest, DeviceThatIsNoTerminalFailsItsConfiguration) {
  const char* path = "not-a-terminal";
  std::ofstream(path) << "plain file";
  PointPorts(path);
  EXPECT_EQ(OpenLink(0), 0);
  // Opening and configuring are separate steps: a plain file passes the first, so the success line
  // is already in the memo when reading the line settings fails.
  EXPECT_EQ(form.MemoLines(), (Lines{"Port opened..", "GetCommState returned an Error"}));
  // The handle was closed: the file can be opened again, exclusively.
  HANDLE again = CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
  std::remove(path);
}

// TearDown depends on this: it calls CloseLink also after tests whose link never opened or is
// already closed.
TEST_F(OpenPortTest, CloseLinkOnAClosedLinkDoesNothing) {
  CloseLink();
  CloseLink();
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(form.MemoLines().empty());
}

TEST_F(OpenPortTest, OpenAndCloseKeepHandleAndObjectsTogether) {
  SimConsole console;
  ASSERT_EQ(OpenLink(0), 1);
  EXPECT_NE(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_NE(form.Tx, nullptr);
  EXPECT_NE(form.RxThread, nullptr);
  CloseLink();
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(form.Tx, nullptr);
  EXPECT_EQ(form.RxThread, nullptr);
}
