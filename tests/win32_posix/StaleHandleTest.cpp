// Closed handles stay dead: every call on one fails, and no new handle ever
// takes its value.
#include <gtest/gtest.h>

#include <set>

#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

using StaleHandleTest = PortTest;

// One call under test and its name for the failure text. The lambdas capture nothing, so they
// convert to this plain function pointer.
struct Call {
  const char* what;
  BOOL (*call)(HANDLE handle);
};

// Each lambda makes its other arguments afresh, so nothing carries over from one handle to the
// next.
const Call kPortCalls[] = {
    {"GetCommState",
     [](HANDLE h) {
       DCB d = {};
       return GetCommState(h, &d);
     }},
    {"SetCommState",
     [](HANDLE h) {
       DCB d = {};
       d.BaudRate = 38400;
       d.ByteSize = 8;
       return SetCommState(h, &d);
     }},
    {"GetCommTimeouts",
     [](HANDLE h) {
       COMMTIMEOUTS t = {};
       return GetCommTimeouts(h, &t);
     }},
    {"SetCommTimeouts",
     [](HANDLE h) {
       COMMTIMEOUTS t = {};
       return SetCommTimeouts(h, &t);
     }},
    {"ReadFile",
     [](HANDLE h) {
       char b[4];
       DWORD n;
       OVERLAPPED o = {};
       return ReadFile(h, b, 4, &n, &o);
     }},
    {"WriteFile",
     [](HANDLE h) {
       DWORD n;
       OVERLAPPED o = {};
       return WriteFile(h, "x", 1, &n, &o);
     }},
    {"GetOverlappedResult",
     [](HANDLE h) {
       DWORD n;
       OVERLAPPED o = {};
       return GetOverlappedResult(h, &o, &n, FALSE);
     }},
    {"CancelIoEx", [](HANDLE h) { return CancelIoEx(h, nullptr); }},
    {"CloseHandle", [](HANDLE h) { return CloseHandle(h); }},
};

void ExpectEveryPortCallFails(HANDLE handle, const char* whose) {
  for (const Call& c : kPortCalls) {
    // Without this, ERROR_INVALID_HANDLE left by the call before could pass for this call's own
    // error.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call(handle)) << c.what << " on " << whose;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what << " on " << whose;
  }
}

TEST_F(StaleHandleTest, EveryCallOnAClosedPortFails) {
  ASSERT_TRUE(CloseHandle(port_));
  ExpectEveryPortCallFails(port_, "a closed port");
  ExpectEveryPortCallFails(INVALID_HANDLE_VALUE, "INVALID_HANDLE_VALUE");
  EXPECT_FALSE(SetEvent(port_));
  // A wait reports failure as WAIT_FAILED, not FALSE, so it does not fit the table of BOOL calls.
  EXPECT_EQ(WaitForSingleObject(port_, 0), WAIT_FAILED);
}

TEST_F(StaleHandleTest, AnEventIsNoPortAndAPortIsNoEvent) {
  HANDLE event = NewEvent();
  for (const Call& c : kPortCalls) {
    // CloseHandle takes events as well as ports: it would succeed here and close the event before
    // SetEvent and TearDown are done.
    if (std::string(c.what) == "CloseHandle") continue;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call(event)) << c.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << c.what;
  }
  EXPECT_FALSE(SetEvent(port_));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(StaleHandleTest, ReadWithAClosedEventIsRefused) {
  // Made without NewEvent, so it stays off the close list; the test closes it itself on the next
  // line.
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  OVERLAPPED overlapped = {};
  overlapped.hEvent = event;
  char buffer[4];
  DWORD count = 0;
  // The port is still open here, so the closed event is the only stale handle in the call.
  EXPECT_FALSE(ReadFile(port_, buffer, sizeof buffer, &count, &overlapped));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
  EXPECT_FALSE(CloseHandle(event));
}

TEST_F(StaleHandleTest, NewHandlesNeverRepeatAClosedOne) {
  // Starts with the fixture's own port, so a later handle equal to that one is caught too.
  std::set<HANDLE> seen = {port_};
  ASSERT_TRUE(CloseHandle(port_));
  for (int round = 0; round < 50; ++round) {
    HANDLE port = OpenPort("COM1");
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    for (HANDLE handle : {port, event}) {
      EXPECT_NE(handle, nullptr);
      EXPECT_NE(handle, INVALID_HANDLE_VALUE);
      // The second part of insert's result is false when the value is already in the set. Two new
      // handles in each of 50 rounds, plus port_, leave 101 values in it at the end.
      EXPECT_TRUE(seen.insert(handle).second) << "handle " << handle << " came back";
    }
    ASSERT_TRUE(CloseHandle(port));
    ASSERT_TRUE(CloseHandle(event));
  }
}

}  // namespace
}  // namespace win32_test
