// Overlapped writes on a pseudo-terminal.
#include <gtest/gtest.h>

#include <thread>

#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

class OverlappedWriteTest : public PortTest {
 protected:
  void SetUp() override {
    PortTest::SetUp();
    if (HasFatalFailure()) return;
    overlapped_.hEvent = NewEvent();
  }

  OVERLAPPED overlapped_ = {};
};

TEST_F(OverlappedWriteTest, ShortWriteCompletesAtOnceAndReachesTheFarEnd) {
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(port_, "RM 0001!", 8, &written, &overlapped_)) << GetLastError();
  EXPECT_EQ(written, 8u);
  // A request that completes at once signals its event all the same.
  EXPECT_EQ(WaitForSingleObject(overlapped_.hEvent, 0), WAIT_OBJECT_0);
  DWORD reported = 0;
  EXPECT_TRUE(GetOverlappedResult(port_, &overlapped_, &reported, FALSE));
  EXPECT_EQ(reported, 8u);
  EXPECT_EQ(line_.Receive(8), "RM 0001!");
}

TEST_F(OverlappedWriteTest, EmptyWriteCompletesAtOnce) {
  DWORD written = 1;
  EXPECT_TRUE(WriteFile(port_, "", 0, &written, &overlapped_));
  EXPECT_EQ(written, 0u);
}

// More than the pseudo-terminal buffers: the write stays pending until the
// far end has read enough, and the waiter sees it complete whole.
TEST_F(OverlappedWriteTest, WriteLargerThanTheLineHoldsCompletesLater) {
  std::string big;
  while (big.size() < (1u << 20)) big += AllByteValues();
  DWORD written = 0;
  ASSERT_FALSE(WriteFile(port_, big.data(), DWORD(big.size()), &written, &overlapped_));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);

  std::string received;
  std::thread far_end([&] { received = line_.Receive(big.size()); });
  DWORD reported = 0;
  if (Signalled(overlapped_.hEvent)) {
    EXPECT_TRUE(GetOverlappedResult(port_, &overlapped_, &reported, TRUE));
  } else {
    ADD_FAILURE() << "the write did not complete";
    CancelIoEx(port_, &overlapped_);
  }
  far_end.join();
  EXPECT_EQ(reported, big.size());
  EXPECT_TRUE(received == big) << "received " << received.size() << " bytes";
}

TEST_F(OverlappedWriteTest, PlainWriteWithoutOverlappedWaitsForTheEnd) {
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(port_, "WM 0010 0001!", 13, &written, nullptr));
  EXPECT_EQ(written, 13u);
  EXPECT_EQ(line_.Receive(13), "WM 0010 0001!");
}

}  // namespace
}  // namespace win32_test
