// Network ports against servers that misbehave on purpose: each misdeed ends
// within its limit, with a plain cause, and never makes the program swell.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ports/OpenFailure.h"
#include "tests/support/HostileServer.h"
#include "tests/support/ProcessMemory.h"
#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

using Clock = std::chrono::steady_clock;
using test_peer::HostileServer;
using test_peer::MemoryRise;
using test_peer::Misdeed;

// What the program may come to hold because of a server: well below this.
const long kMemoryRiseLimitKb = 50 * 1024;
// Hang checks only: the limits themselves are 2 s.
const auto kHangLimit = std::chrono::milliseconds(kHangLimitMs);

HANDLE OpenNamed(const std::string& name) {
  return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, 0);
}

std::string Label(const HostileServer& server) {
  return "127.0.0.1:" + std::to_string(server.Port());
}

struct RefusedOpenCase {
  Misdeed misdeed;
  std::string cause;
};

class HostileOpenTest : public ::testing::TestWithParam<RefusedOpenCase> {};

// Before the fix, a flood kept the open waiting as long as it lasted and
// swelled it by gigabytes, and a compressed stream was inflated.
TEST_P(HostileOpenTest, OpenFailsSoonWithTheCauseAndStaysSmall) {
  HostileServer server(GetParam().misdeed);
  ASSERT_NE(server.Port(), 0);
  MemoryRise memory;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(OpenNamed(server.PortName()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_EQ(ports::LastOpenFailureDetail(), Label(server) + ": " + GetParam().cause);
  EXPECT_LT(Clock::now() - start, kHangLimit);
  EXPECT_LT(memory.Kb(), kMemoryRiseLimitKb);
}

INSTANTIATE_TEST_SUITE_P(
    Misdeeds, HostileOpenTest,
    ::testing::Values(
        RefusedOpenCase{Misdeed::kFloodDuringNegotiation,
                        "the server sent more than 64 KiB of data while the port waited for "
                        "its answers"},
        RefusedOpenCase{Misdeed::kCompressionRequest,
                        "the server began to use Telnet option 86 (compression), which was "
                        "never agreed"}),
    [](const ::testing::TestParamInfo<RefusedOpenCase>& info) {
      return info.param.misdeed == Misdeed::kFloodDuringNegotiation ? "Flood" : "Compression";
    });

// Telnet commands that carry nothing keep coming without end: neither data
// nor answers pile up, and only the deadline, looked at on every pass, ends
// the wait. Before the fix the open waited as long as the flood lasted.
TEST(HostileServerTest, EndlessCommandsEndTheOpenAtItsDeadline) {
  HostileServer server(Misdeed::kCommandFlood);
  MemoryRise memory;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(OpenNamed(server.PortName()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_EQ(ports::LastOpenFailureDetail(),
            Label(server) + ": no answer to serial port control (RFC 2217) in time");
  EXPECT_LT(Clock::now() - start, kHangLimit);
  EXPECT_LT(memory.Kb(), kMemoryRiseLimitKb);
}

// What the link does to a port after opening it.
bool SetConsoleLine(HANDLE port) {
  DCB dcb = {};
  if (!GetCommState(port, &dcb)) return false;
  dcb.BaudRate = 38400;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  return SetCommState(port, &dcb) != 0;
}

// A flood that is not endless is only data: past 64 KiB while the open
// waits, it is refused all the same, and the port never holds more.
TEST(HostileServerTest, FloodOfAMegabyteEndsTheOpenAtTheDataLimit) {
  HostileServer server(Misdeed::kFloodDuringNegotiation, 1 << 20);
  MemoryRise memory;
  EXPECT_EQ(OpenNamed(server.PortName()), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_LT(memory.Kb(), kMemoryRiseLimitKb);
}

// The server repeats IAC DO for an option nobody offered and reads nothing:
// the refusals it provokes pile up to their limit, and then the connection
// counts as broken, for the read waiting on it and for every write.
TEST(HostileServerTest, RepeatedRequestsOfAServerThatReadsNothingBreakTheConnection) {
  HostileServer server(Misdeed::kRepeatedDo);
  HANDLE port = OpenNamed(server.PortName());
  ASSERT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  ASSERT_TRUE(SetConsoleLine(port)) << "error " << GetLastError();
  MemoryRise memory;

  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  OVERLAPPED overlapped = {};
  overlapped.hEvent = event;
  char buffer[64];
  DWORD got = 0;
  BOOL read = ReadFile(port, buffer, sizeof buffer, &got, &overlapped);
  if (!read && GetLastError() == ERROR_IO_PENDING) {
    ASSERT_EQ(WaitForSingleObject(event, kHangLimitMs), WAIT_OBJECT_0);
    read = GetOverlappedResult(port, &overlapped, &got, FALSE);
  }
  EXPECT_FALSE(read);
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(WriteFile(port, "RM 038C!", 8, &got, &overlapped));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_LT(memory.Kb(), kMemoryRiseLimitKb);
  CloseHandle(event);
  CloseHandle(port);
}

// A server that takes its time over a change of the line settings: the
// change fails at its limit, and the port can still be closed.
TEST(HostileServerTest, LineSettingsAnsweredTooLateFailTheSetting) {
  HostileServer server(Misdeed::kLateLineSettings);
  HANDLE port = OpenNamed(server.PortName());
  ASSERT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(SetConsoleLine(port));
  EXPECT_EQ(GetLastError(), ERROR_SEM_TIMEOUT);
  EXPECT_LT(Clock::now() - start, kHangLimit);
  EXPECT_TRUE(CloseHandle(port));
}

// A write to a server that stops reading ends at the port's write limit,
// short, once the connection's buffers are full.
TEST(HostileServerTest, WriteToAServerThatStopsReadingEndsAtTheWriteLimit) {
  HostileServer server(Misdeed::kStopsReading);
  HANDLE port = OpenNamed(server.PortName());
  ASSERT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  ASSERT_TRUE(SetConsoleLine(port)) << "error " << GetLastError();
  COMMTIMEOUTS timeouts = {};
  timeouts.ReadIntervalTimeout = 5;
  timeouts.WriteTotalTimeoutConstant = 2000;
  ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
  MemoryRise memory;

  const std::string chunk(256 * 1024, 'x');
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  OVERLAPPED overlapped = {};
  overlapped.hEvent = event;
  DWORD put = static_cast<DWORD>(chunk.size());
  // The loopback connection takes a few megabytes before it is full.
  for (int i = 0; i < 200 && put == chunk.size(); ++i) {
    if (WriteFile(port, chunk.data(), static_cast<DWORD>(chunk.size()), &put, &overlapped)) {
      continue;
    }
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    ASSERT_EQ(WaitForSingleObject(event, kHangLimitMs), WAIT_OBJECT_0);
    ASSERT_TRUE(GetOverlappedResult(port, &overlapped, &put, FALSE));
  }
  EXPECT_LT(put, chunk.size()) << "a write ends short at the limit";
  EXPECT_LT(memory.Kb(), kMemoryRiseLimitKb);
  CloseHandle(event);
  CloseHandle(port);
}

}  // namespace
}  // namespace win32_test
