// The far end vanishing: the console unplugged, the master side closed.
#include <gtest/gtest.h>

#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

// Adds to the opened port a request with an event and a read interval of 5, and a check that
// requests keep failing once the line is gone.
class FarEndGoneTest : public PortTest {
 protected:
  void SetUp() override {
    PortTest::SetUp();
    // A fatal failure in the base SetUp() returns only from that function, so without this line
    // the set-up would go on without a usable port.
    if (HasFatalFailure()) return;
    overlapped_.hEvent = NewEvent();
    SetReadInterval(5);
  }

  // Later requests fail at once, neither pending nor hanging.
  void ExpectEveryRequestFailsAtOnce() {
    char buffer[16];
    DWORD count = 0;
    EXPECT_FALSE(ReadFile(port_, buffer, sizeof buffer, &count, &overlapped_));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    // Repeated because the loss must be lasting, not reported once and then forgotten.
    EXPECT_FALSE(ReadFile(port_, buffer, sizeof buffer, &count, &overlapped_));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_FALSE(WriteFile(port_, "RM 0001!", 8, &count, &overlapped_));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  }

  OVERLAPPED overlapped_ = {};
};

TEST_F(FarEndGoneTest, PendingReadFailsInsteadOfHanging) {
  char buffer[1024];
  DWORD count = 0;
  // Nothing was sent, so the read stays pending: the interval counts only after a first byte.
  ASSERT_FALSE(ReadFile(port_, buffer, sizeof buffer, &count, &overlapped_));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  line_.Vanish();
  ASSERT_TRUE(Signalled(overlapped_.hEvent));
  // FALSE means no waiting, so the signalled request must already hold its final result.
  EXPECT_FALSE(GetOverlappedResult(port_, &overlapped_, &count, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  ExpectEveryRequestFailsAtOnce();
  EXPECT_TRUE(CloseHandle(port_));
}

TEST_F(FarEndGoneTest, ReadStartedAfterwardsFailsAtOnce) {
  line_.Vanish();
  ExpectEveryRequestFailsAtOnce();
}

TEST_F(FarEndGoneTest, WriteFailsAtOnce) {
  // No read comes first, so the write itself has to notice the loss.
  line_.Vanish();
  DWORD count = 0;
  EXPECT_FALSE(WriteFile(port_, "RM 0001!", 8, &count, &overlapped_));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
}

}  // namespace
}  // namespace win32_test
