// Overlapped reads on a pseudo-terminal: the time-out rules, and everything
// that wakes a thread waiting for a read.
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

// The program uses 5 ms; a busy test machine may stall a thread longer than
// that between two pieces, so the tests that need pieces joined use more.
const DWORD kJoiningInterval = 200;

class OverlappedReadTest : public PortTest {
 protected:
  void SetUp() override {
    PortTest::SetUp();
    if (HasFatalFailure()) return;
    overlapped_.hEvent = NewEvent();
  }

  // Starts a read of length bytes that must not complete at once.
  void StartPendingRead(DWORD length) {
    buffer_.assign(length, 0);
    DWORD count = 1;
    ASSERT_FALSE(ReadFile(port_, buffer_.data(), length, &count, &overlapped_));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_EQ(count, 0u);
  }

  // Waits for the read and returns what it brought.
  std::string CompletedRead() {
    if (!Signalled(overlapped_.hEvent)) return "<read did not complete>";
    DWORD count = 0;
    if (!GetOverlappedResult(port_, &overlapped_, &count, FALSE)) {
      return "<read failed: " + std::to_string(GetLastError()) + ">";
    }
    return std::string(buffer_.data(), count);
  }

  bool StillPending() {
    DWORD count = 0;
    return !GetOverlappedResult(port_, &overlapped_, &count, FALSE) &&
           GetLastError() == ERROR_IO_INCOMPLETE;
  }

  OVERLAPPED overlapped_ = {};
  std::vector<char> buffer_;
};

TEST_F(OverlappedReadTest, EveryByteValuePassesBothWaysUnchanged) {
  const std::string all = AllByteValues();
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(port_, all.data(), DWORD(all.size()), &written, nullptr));
  EXPECT_EQ(line_.Receive(all.size()), all);

  // All time-outs 0: the read waits until its buffer is full.
  StartPendingRead(DWORD(all.size()));
  ASSERT_TRUE(line_.Send(all));
  EXPECT_EQ(CompletedRead(), all);
}

TEST_F(OverlappedReadTest, PiecesWithinTheIntervalCompleteAsOneRead) {
  SetReadInterval(kJoiningInterval);
  StartPendingRead(1024);
  ASSERT_TRUE(line_.Send("00"));
  Sleep(1);
  ASSERT_TRUE(line_.Send("1A"));
  EXPECT_EQ(CompletedRead(), "001A");
}

TEST_F(OverlappedReadTest, BytesAlreadyWaitingStillWaitForTheGap) {
  SetReadInterval(kJoiningInterval);
  ASSERT_TRUE(line_.Send("abc"));
  StartPendingRead(1024);
  ASSERT_TRUE(line_.Send("d"));
  EXPECT_EQ(CompletedRead(), "abcd");
}

TEST_F(OverlappedReadTest, FullBufferCompletesWithoutWaitingForTheGap) {
  // With a one-minute gap, only the full buffer can end the read in time.
  SetReadInterval(60000);
  StartPendingRead(4);
  ASSERT_TRUE(line_.Send("01234567"));
  EXPECT_EQ(CompletedRead(), "0123");

  // The rest is already there: this read fills at once.
  char rest[4] = {};
  DWORD count = 0;
  ASSERT_TRUE(ReadFile(port_, rest, 4, &count, &overlapped_)) << GetLastError();
  EXPECT_EQ(std::string(rest, count), "4567");
  EXPECT_EQ(WaitForSingleObject(overlapped_.hEvent, 0), WAIT_OBJECT_0);
}

TEST_F(OverlappedReadTest, WaitingForTheResultWaitsForCompletion) {
  StartPendingRead(3);
  std::thread sender([this] {
    Sleep(20);
    line_.Send("xyz");
  });
  DWORD count = 0;
  EXPECT_TRUE(GetOverlappedResult(port_, &overlapped_, &count, TRUE));
  sender.join();
  EXPECT_EQ(std::string(buffer_.data(), count), "xyz");
}

TEST_F(OverlappedReadTest, TotalTimeoutEndsAQuietRead) {
  COMMTIMEOUTS timeouts = {};
  timeouts.ReadTotalTimeoutConstant = 30;
  SetTimeouts(timeouts);
  StartPendingRead(16);
  EXPECT_EQ(CompletedRead(), "");
}

// ReadIntervalTimeout MAXDWORD with both totals 0: take what is there and
// return at once, even with nothing.
TEST_F(OverlappedReadTest, ImmediateRuleNeverLeavesAReadPending) {
  COMMTIMEOUTS timeouts = {};
  timeouts.ReadIntervalTimeout = kMaxDword;
  SetTimeouts(timeouts);
  char chunk[16];
  DWORD count = 1;
  ASSERT_TRUE(ReadFile(port_, chunk, sizeof chunk, &count, &overlapped_));
  EXPECT_EQ(count, 0u);

  ASSERT_TRUE(line_.Send("xyz"));
  std::string received;
  for (int tries = 0; received.size() < 3 && tries < kHangLimitMs; ++tries) {
    ASSERT_TRUE(ReadFile(port_, chunk, sizeof chunk, &count, &overlapped_));
    received.append(chunk, count);
    if (received.size() < 3) Sleep(1);
  }
  EXPECT_EQ(received, "xyz");
}

TEST_F(OverlappedReadTest, ReadStaysPendingWhileAWriteCompletes) {
  SetReadInterval(5);
  StartPendingRead(1024);
  OVERLAPPED write_overlapped = {};
  write_overlapped.hEvent = NewEvent();
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(port_, "RM 0001!", 8, &written, &write_overlapped));
  EXPECT_EQ(written, 8u);
  EXPECT_TRUE(StillPending());
  EXPECT_EQ(line_.Receive(8), "RM 0001!");
  ASSERT_TRUE(line_.Send("0042\r"));
  EXPECT_EQ(CompletedRead(), "0042\r");
}

TEST_F(OverlappedReadTest, CancelWithNothingOutstandingFindsNothing) {
  EXPECT_FALSE(CancelIoEx(port_, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);

  StartPendingRead(16);
  OVERLAPPED other = {};
  EXPECT_FALSE(CancelIoEx(port_, &other));
  EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
  EXPECT_TRUE(StillPending());
  EXPECT_TRUE(CancelIoEx(port_, &overlapped_));
}

// The receive side starts afresh: the read in progress ends aborted with the
// bytes it took so far, what the device held unread is gone, and the next
// read gets only what comes after.
TEST_F(OverlappedReadTest, PurgeAbortsTheReadAndDropsWhatWasHeld) {
  SetReadInterval(5000);  // longer than any stall of a busy machine
  StartPendingRead(1024);
  ASSERT_TRUE(line_.Send("0B"));
  Sleep(50);  // taken by the read, which waits for the gap
  EXPECT_TRUE(PurgeComm(port_, PURGE_RXABORT));
  DWORD count = 0;
  EXPECT_FALSE(GetOverlappedResult(port_, &overlapped_, &count, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
  EXPECT_EQ(std::string(buffer_.data(), count), "0B");

  // Nothing outstanding: bytes wait in the device until the purge drops them.
  ASSERT_TRUE(line_.Send("stale"));
  Sleep(50);
  EXPECT_TRUE(PurgeComm(port_, PURGE_RXCLEAR));
  SetReadInterval(kJoiningInterval);
  StartPendingRead(1024);
  ASSERT_TRUE(line_.Send("1A2F\r"));
  EXPECT_EQ(CompletedRead(), "1A2F\r");
}

TEST_F(OverlappedReadTest, PurgeRefusesFlagsItDoesNotProvide) {
  EXPECT_FALSE(PurgeComm(port_, 0x0001));  // the send side
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(PurgeComm(INVALID_HANDLE_VALUE, PURGE_RXCLEAR));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A thread waiting for its read as the receive thread does, and the things
// that wake it.
struct Waker {
  const char* what;
  void (*wake)(HANDLE port, OVERLAPPED* overlapped);
  // What became of the read, checked after the wake-up.
  void (*check)(HANDLE port, OVERLAPPED* overlapped);
};

void PrintTo(const Waker& waker, std::ostream* out) { *out << waker.what; }

void ExpectAborted(HANDLE port, OVERLAPPED* overlapped) {
  DWORD count = 0;
  EXPECT_FALSE(GetOverlappedResult(port, overlapped, &count, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
}

class WakeTest : public OverlappedReadTest, public ::testing::WithParamInterface<Waker> {};

TEST_P(WakeTest, WakesAThreadWaitingForItsRead) {
  const Waker& waker = GetParam();
  buffer_.assign(1024, 0);
  std::promise<bool> read_pending;
  DWORD wait_result = WAIT_FAILED;
  std::thread receiver([&] {
    DWORD count = 0;
    bool pending = !ReadFile(port_, buffer_.data(), 1024, &count, &overlapped_) &&
                   GetLastError() == ERROR_IO_PENDING;
    read_pending.set_value(pending);
    if (pending) wait_result = WaitForSingleObjectEx(overlapped_.hEvent, kHangLimitMs, TRUE);
  });
  bool pending = read_pending.get_future().get();
  if (pending) waker.wake(port_, &overlapped_);
  receiver.join();
  ASSERT_TRUE(pending);
  EXPECT_EQ(wait_result, WAIT_OBJECT_0);
  waker.check(port_, &overlapped_);
  // The buffer must not be written once the read is given up.
  CancelIoEx(port_, &overlapped_);
}

INSTANTIATE_TEST_SUITE_P(
    Wakers, WakeTest,
    ::testing::Values(
        Waker{"CancelIoEx", [](HANDLE port, OVERLAPPED* o) { EXPECT_TRUE(CancelIoEx(port, o)); },
              ExpectAborted},
        Waker{"PurgeComm",
              [](HANDLE port, OVERLAPPED*) {
                EXPECT_TRUE(PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR));
              },
              ExpectAborted},
        // Closing the port ends the read; the handle is gone, its record
        // keeps the status.
        Waker{"CloseHandle", [](HANDLE port, OVERLAPPED*) { EXPECT_TRUE(CloseHandle(port)); },
              [](HANDLE, OVERLAPPED* o) { EXPECT_EQ(o->Internal, ERROR_OPERATION_ABORTED); }},
        // The receive thread's stop signal wakes it; the read stays
        // outstanding.
        Waker{"SetEvent", [](HANDLE, OVERLAPPED* o) { EXPECT_TRUE(SetEvent(o->hEvent)); },
              [](HANDLE port, OVERLAPPED* o) {
                DWORD count = 0;
                EXPECT_FALSE(GetOverlappedResult(port, o, &count, FALSE));
                EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
              }}),
    [](const ::testing::TestParamInfo<Waker>& info) { return info.param.what; });

// The receive thread's loop: read, wait, take the bytes, again; the bytes
// must be in the buffer when the event wakes it.
TEST_F(OverlappedReadTest, ReceiveLoopGetsAStreamInOrder) {
  SetReadInterval(5);
  std::string sent;
  for (int i = 0; i < 400; ++i) sent += "RM " + std::to_string(1000 + i) + "!\r\n";

  std::string received;
  std::thread receiver([&] {
    std::vector<char> buffer(1024);
    while (received.size() < sent.size()) {
      DWORD count = 0;
      if (!ReadFile(port_, buffer.data(), 1024, &count, &overlapped_)) {
        if (GetLastError() != ERROR_IO_PENDING) return;
        if (WaitForSingleObjectEx(overlapped_.hEvent, kHangLimitMs, TRUE) != WAIT_OBJECT_0) {
          CancelIoEx(port_, &overlapped_);
          return;
        }
        if (overlapped_.Internal != ERROR_SUCCESS) return;
        count = static_cast<DWORD>(overlapped_.InternalHigh);
      }
      received.append(buffer.data(), count);
    }
  });
  for (size_t at = 0; at < sent.size(); at += 700) {
    ASSERT_TRUE(line_.Send(sent.substr(at, 700)));
    Sleep(2);
  }
  receiver.join();
  EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace win32_test
