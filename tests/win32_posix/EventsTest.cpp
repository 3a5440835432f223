// Events and the per-thread last error.
#include <gtest/gtest.h>

#include <thread>

#include "platform/win32_posix/win32.h"
#include "tests/win32_posix/FarEnd.h"

namespace win32_test {
namespace {

TEST(EventTest, ManualResetEventStaysSignalledUntilReset) {
  // The second argument asks for manual reset and the third for an event that starts unsignalled.
  // A wait of 0 ms only polls the state.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ResetEvent(event));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(event));
}

TEST(EventTest, AutoResetEventReleasesOneWaitPerSignal) {
  // Auto reset, and signalled from the start: the first wait succeeds and takes the signal with
  // it, so the second times out.
  HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
  // Signals do not add up. Setting an event that is already set changes nothing, so two calls
  // release one wait and the next one times out.
  ASSERT_TRUE(SetEvent(event));
  ASSERT_TRUE(SetEvent(event));
  EXPECT_EQ(WaitForSingleObjectEx(event, 0, TRUE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObjectEx(event, 0, TRUE), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(event));
}

TEST(EventTest, WaitEndsAfterItsTime) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
  CloseHandle(event);
}

TEST(EventTest, SignalFromAnotherThreadWakesAnInfiniteWait) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE woke = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Written by the waiter and read here only after join(), which puts the two accesses in order.
  DWORD result = WAIT_FAILED;
  std::thread waiter([&] {
    result = WaitForSingleObjectEx(event, INFINITE, TRUE);
    SetEvent(woke);
  });
  // This may run before the waiter has begun to wait. The event keeps the signal until a wait
  // takes it, so either order must end the wait.
  ASSERT_TRUE(SetEvent(event));
  // Should the wake-up be lost, free the waiter before failing.
  if (WaitForSingleObject(woke, kHangLimitMs) != WAIT_OBJECT_0) SetEvent(event);
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  CloseHandle(event);
  CloseHandle(woke);
}

TEST(EventTest, WaitOnSomethingThatIsNoEventFails) {
  // Clears the code first, so the one checked below has to come from the failed wait.
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(0));
  EXPECT_FALSE(ResetEvent(reinterpret_cast<HANDLE>(12345)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(LastErrorTest, EachThreadKeepsItsOwn) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Both start at values other than those expected, so the checks fail if the thread does not
  // store what it saw. The new thread must start without an error, and its failed CloseHandle must
  // leave this thread's code alone.
  DWORD seen_there_at_start = 1;
  DWORD seen_there_after_failure = 0;
  std::thread other([&] {
    seen_there_at_start = GetLastError();
    CloseHandle(INVALID_HANDLE_VALUE);
    seen_there_after_failure = GetLastError();
  });
  other.join();
  EXPECT_EQ(seen_there_at_start, ERROR_SUCCESS);
  EXPECT_EQ(seen_there_after_failure, ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace win32_test
