// ClearCommError on a pseudo-terminal: what the port holds, and reads that
// take no more than that, which complete at once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

class CommStatusTest : public PortTest {
 protected:
  // What the port holds once `count` bytes have come, or what it held when
  // the hang limit passed.
  DWORD InQueueOnce(DWORD count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangLimitMs);
    COMSTAT stat = {};
    while (ClearCommError(port_, nullptr, &stat) && stat.cbInQue < count &&
           std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return stat.cbInQue;
  }

  // A read of `length` bytes that must complete at once, and what it gave.
  std::string ReadAtOnce(DWORD length) {
    std::string buffer(length, '\0');
    OVERLAPPED overlapped = {};
    DWORD count = 0;
    if (!ReadFile(port_, buffer.data(), length, &count, &overlapped)) {
      return "<read did not complete at once: " + std::to_string(GetLastError()) + ">";
    }
    return buffer.substr(0, count);
  }
};

TEST_F(CommStatusTest, BytesThatCameAreCountedAndAReadOfThatManyTakesThemAtOnce) {
  DWORD errors = 1;
  COMSTAT stat;
  stat.cbInQue = 7;
  ASSERT_TRUE(ClearCommError(port_, &errors, &stat));
  EXPECT_EQ(errors, 0u);
  EXPECT_EQ(stat.cbInQue, 0u) << "nothing came yet";
  EXPECT_EQ(stat.cbOutQue, 0u);

  ASSERT_TRUE(line_.Send("1A2B\r"));
  ASSERT_EQ(InQueueOnce(5), 5u);
  // All read time-outs 0: a read waits until its buffer is full.
  SetTimeouts({0, 0, 0, 0, 0});
  EXPECT_EQ(ReadAtOnce(2), "1A");
  EXPECT_EQ(InQueueOnce(3), 3u);
  EXPECT_EQ(ReadAtOnce(3), "2B\r");
  EXPECT_EQ(InQueueOnce(0), 0u);
}

// More than a driver's input buffer holds, and less than the line does.
TEST_F(CommStatusTest, AFloodComesWholeAndInOrder) {
  std::string flood;
  for (int i = 0; i < 6000; ++i) flood += char('a' + i % 26);
  ASSERT_TRUE(line_.Send(flood));
  SetTimeouts({0, 0, 0, 0, 0});
  std::string received;
  while (received.size() < flood.size()) {
    const DWORD queued = InQueueOnce(1);
    ASSERT_GT(queued, 0u) << "after " << received.size() << " bytes";
    received += ReadAtOnce(queued);
  }
  EXPECT_EQ(received, flood);
}

TEST_F(CommStatusTest, PurgeDropsWhatThePortHolds) {
  ASSERT_TRUE(line_.Send("0BAD\r"));
  ASSERT_EQ(InQueueOnce(5), 5u);
  ASSERT_TRUE(PurgeComm(port_, PURGE_RXCLEAR));
  EXPECT_EQ(InQueueOnce(0), 0u);
  ASSERT_TRUE(line_.Send("1A2B\r"));
  ASSERT_EQ(InQueueOnce(5), 5u);
  SetTimeouts({0, 0, 0, 0, 0});
  EXPECT_EQ(ReadAtOnce(5), "1A2B\r");
}

TEST_F(CommStatusTest, AFarEndThatWentIsReportedOnceItsLastBytesAreRead) {
  ASSERT_TRUE(line_.Send("0BAD\r"));
  ASSERT_EQ(InQueueOnce(5), 5u);
  line_.Vanish();
  COMSTAT stat = {};
  ASSERT_TRUE(ClearCommError(port_, nullptr, &stat));
  EXPECT_EQ(stat.cbInQue, 5u);
  SetTimeouts({0, 0, 0, 0, 0});
  EXPECT_EQ(ReadAtOnce(5), "0BAD\r");
  EXPECT_FALSE(ClearCommError(port_, nullptr, &stat));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
}

}  // namespace
}  // namespace win32_test
