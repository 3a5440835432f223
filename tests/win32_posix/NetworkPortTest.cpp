// Ports served over the network by the real ser2net, with a pseudo-terminal
// as the served line.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ports/OpenFailure.h"
#include "tests/support/Ser2Net.h"
#include "tests/support/SilentListener.h"
#include "tests/win32_posix/PortFixture.h"

namespace win32_test {
namespace {

using Clock = std::chrono::steady_clock;

// Runs the Win32 port calls against a real ser2net whose served line is a pseudo-terminal, so each
// test can act at both ends. The fixture starts the server, opens its port by name and applies the
// console settings; the tests then pass bytes, cancel, purge or stop the server. The fixture's
// tests run once over raw TCP and once over RFC 2217. The tests after them start their own servers
// or listeners to check that line settings arrive and that each failed open leaves the right error
// code and detail text.
HANDLE OpenNamed(const std::string& name) {
  return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, 0);
}

// What the link does to a port after opening it.
bool SetConsoleLine(HANDLE port) {
  // The current state is read first, so that the fields not set below go back unchanged.
  DCB dcb = {};
  if (!GetCommState(port, &dcb)) return false;
  dcb.BaudRate = 38400;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  if (!SetCommState(port, &dcb)) return false;
  COMMTIMEOUTS timeouts = {};
  // The totals stay 0, so a read on a quiet line waits without limit for its first byte and then
  // ends at a gap of 5 ms. StartWaitingRead relies on this to get a pending read.
  timeouts.ReadIntervalTimeout = 5;
  return SetCommTimeouts(port, &timeouts) != 0;
}

// Reads until count bytes have come or the hang limit passes.
std::string ReadBytes(HANDLE port, size_t count) {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::string received;
  const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kHangLimitMs);
  // A gap in the stream may end a read early, so the pieces are joined here. The last piece may
  // bring more than was asked for; it is kept, so stray bytes show up when the caller compares.
  while (received.size() < count && Clock::now() < give_up) {
    char buffer[1024];
    OVERLAPPED overlapped = {};
    overlapped.hEvent = event;
    DWORD got = 0;
    if (!ReadFile(port, buffer, sizeof buffer, &got, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) break;
      if (WaitForSingleObject(event, kHangLimitMs) != WAIT_OBJECT_0) {
        CancelIoEx(port, &overlapped);
        break;
      }
      // The event has already fired, so there is no need to wait again for the result.
      if (!GetOverlappedResult(port, &overlapped, &got, FALSE)) break;
    }
    received.append(buffer, got);
  }
  CloseHandle(event);
  return received;
}

bool WriteBytes(HANDLE port, const std::string& bytes) {
  // Without an OVERLAPPED the call returns only when the write is done, so put can be compared at
  // once and a short write counts as failure.
  DWORD put = 0;
  return WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
         put == bytes.size();
}

// The parameter chooses the protocol: false for raw TCP, true for telnet with RFC 2217.
class NetworkPortTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(line_.IsOpen());
    // In raw mode the terminal layer neither echoes nor translates, so a changed byte can only
    // come from the path under test.
    ASSERT_TRUE(line_.MakeRaw());
    server_ = std::make_unique<test_peer::Ser2Net>(
        test_peer::Ser2NetOptions{line_.DevicePath(), GetParam()});
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    port_ = OpenNamed(server_->PortName());
    ASSERT_NE(port_, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    // This has to succeed over raw TCP too, where no channel exists to carry line settings to the
    // server.
    ASSERT_TRUE(SetConsoleLine(port_)) << "error " << GetLastError();
  }
  // Runs even when SetUp stopped half way, so the starting values of port_ and event_ mark what
  // was never opened. The port goes first, because a read still pending on it uses the event.
  void TearDown() override {
    if (port_ != INVALID_HANDLE_VALUE) CloseHandle(port_);
    if (event_ != 0) CloseHandle(event_);
  }

  // Starts a read that waits, as the receive thread's read waits for the
  // console.
  void StartWaitingRead() {
    event_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    overlapped_.hEvent = event_;
    DWORD got = 0;
    // A read that completed at once would leave nothing for the test to cancel or break, so only a
    // pending one is accepted.
    ASSERT_FALSE(ReadFile(port_, buffer_, sizeof buffer_, &got, &overlapped_));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  }

  FarEnd line_;
  // Declared after line_ and so destroyed before it: the server lets go of the device while the
  // pseudo-terminal still exists.
  std::unique_ptr<test_peer::Ser2Net> server_;
  HANDLE port_ = INVALID_HANDLE_VALUE;
  HANDLE event_ = 0;
  // The OVERLAPPED and the buffer are members because the read goes on using them after
  // StartWaitingRead has returned.
  OVERLAPPED overlapped_ = {};
  char buffer_[64];
};

TEST_P(NetworkPortTest, CommandAndReplyPassUnchanged) {
  ASSERT_TRUE(WriteBytes(port_, "RM 0330!"));
  EXPECT_EQ(line_.Receive(8), "RM 0330!");
  ASSERT_TRUE(line_.Send("067C\r"));
  EXPECT_EQ(ReadBytes(port_, 5), "067C\r");
}

// The hard value is 0xFF, which telnet uses as its command byte and must double on the wire.
// Sending the 256 values twice makes 512 bytes and also puts 0xFF right before 0x00.
TEST_P(NetworkPortTest, EveryByteValuePassesBothWays) {
  const std::string all = AllByteValues();
  ASSERT_TRUE(WriteBytes(port_, all + all));
  EXPECT_EQ(line_.Receive(512), all + all);
  ASSERT_TRUE(line_.Send(all + all));
  EXPECT_EQ(ReadBytes(port_, 512), all + all);
}

TEST_P(NetworkPortTest, ServerGoneFailsThePendingReadAndEveryLaterRequest) {
  // A failed ASSERT in a helper leaves only the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(StartWaitingRead());
  server_->Stop();
  ASSERT_EQ(WaitForSingleObject(event_, kHangLimitMs), WAIT_OBJECT_0);
  DWORD got = 0;
  EXPECT_FALSE(GetOverlappedResult(port_, &overlapped_, &got, FALSE));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  // With the connection gone, a new request has to fail at once with the same error and not be
  // left pending.
  EXPECT_FALSE(ReadFile(port_, buffer_, sizeof buffer_, &got, &overlapped_));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(WriteFile(port_, "RM 0001!", 8, &got, &overlapped_));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
}

TEST_P(NetworkPortTest, CancelEndsAPendingRead) {
  ASSERT_NO_FATAL_FAILURE(StartWaitingRead());
  EXPECT_TRUE(CancelIoEx(port_, &overlapped_));
  DWORD got = 0;
  // TRUE waits until the cancelled read has really ended, after which overlapped_ and buffer_ are
  // no longer in use.
  EXPECT_FALSE(GetOverlappedResult(port_, &overlapped_, &got, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
  // The port goes on working.
  ASSERT_TRUE(line_.Send("0001\r"));
  EXPECT_EQ(ReadBytes(port_, 5), "0001\r");
}

TEST_P(NetworkPortTest, PurgeDropsWhatArrivedUnread) {
  // Nothing outstanding: the bytes wait in the connection until the purge.
  ASSERT_TRUE(line_.Send("stale"));
  Sleep(300);  // through ser2net and the loopback, far longer than they take
  EXPECT_TRUE(PurgeComm(port_, PURGE_RXABORT | PURGE_RXCLEAR));
  ASSERT_TRUE(line_.Send("1A2F\r"));
  // Had the purge missed the old bytes, the result would begin with "stale".
  EXPECT_EQ(ReadBytes(port_, 5), "1A2F\r");
}

INSTANTIATE_TEST_SUITE_P(RawAndTelnet, NetworkPortTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Rfc2217" : "RawTcp");
                         });

// ser2net opens the line as its configuration says; the program's settings
// then reach the far line through Com Port Control.
TEST(ComPortControlOnSer2NetTest, ConsoleSettingsReachTheFarLine) {
  // A pseudo-terminal keeps speed and stop bits but always reads back 8 data
  // bits and no parity, so two stop bits show the stop bits change as well.
  for (const char* configured : {"9600e71", "9600e72"}) {
    SCOPED_TRACE(configured);
    FarEnd line;
    ASSERT_TRUE(line.IsOpen());
    test_peer::Ser2NetOptions options{line.DevicePath(), true};
    options.line = configured;
    test_peer::Ser2Net server(options);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    HANDLE port = OpenNamed(server.PortName());
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << "error " << GetLastError();

    DCB reported = {};
    ASSERT_TRUE(GetCommState(port, &reported)) << "error " << GetLastError();
    // The pseudo-terminal itself would read back 8 data bits and no parity, so 7 and even can only
    // have come from the server's configuration.
    EXPECT_EQ(reported.BaudRate, 9600u);
    EXPECT_EQ(reported.ByteSize, 7);
    EXPECT_EQ(reported.Parity, EVENPARITY);
    termios before = {};
    ASSERT_TRUE(line.ReadSettings(&before));
    // Shows that the line really starts at 9600, so that the 38400 found later is a change made
    // through the port.
    EXPECT_EQ(cfgetospeed(&before), B9600);

    ASSERT_TRUE(SetConsoleLine(port)) << "error " << GetLastError();
    termios after = {};
    // The line is read without any delay, so this holds only if the settings are in force by the
    // time SetConsoleLine returns.
    ASSERT_TRUE(line.ReadSettings(&after));
    EXPECT_EQ(cfgetospeed(&after), B38400);
    EXPECT_EQ(after.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(after.c_cflag & PARENB, 0u);
    // In the 9600e72 round the line starts with two stop bits, so a clear CSTOPB proves that the
    // setting arrived.
    EXPECT_EQ(after.c_cflag & CSTOPB, 0u);

    DCB now = {};
    ASSERT_TRUE(GetCommState(port, &now));
    EXPECT_EQ(now.BaudRate, 38400u);
    EXPECT_EQ(now.ByteSize, 8);
    EXPECT_EQ(now.Parity, NOPARITY);
    EXPECT_EQ(now.StopBits, ONESTOPBIT);
    EXPECT_EQ(now.fDtrControl, DTR_CONTROL_DISABLE);
    CloseHandle(port);
  }
}

TEST(ComPortControlOnSer2NetTest, PlainTelnetOrABusyPortFailsTheOpen) {
  FarEnd line;
  FarEnd other_line;
  ASSERT_TRUE(line.IsOpen());
  ASSERT_TRUE(other_line.IsOpen());
  test_peer::Ser2NetOptions plain_telnet{other_line.DevicePath(), true};
  plain_telnet.com_port_control = false;
  // The order in this list gives the indexes used below: 0 is the plain telnet port, 1 the one
  // with port control.
  test_peer::Ser2Net server({plain_telnet, {line.DevicePath(), true}});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;

  EXPECT_EQ(OpenNamed(server.PortName(0)), INVALID_HANDLE_VALUE);
  // The TCP connection itself succeeds here; the open fails because the server will not take line
  // settings.
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  const std::string plain_port = "127.0.0.1:" + std::to_string(server.Port(0));
  EXPECT_EQ(ports::LastOpenFailureDetail(),
            plain_port + ": the server refuses serial port control (RFC 2217)");

  // Stays open during the second attempt, since it is what keeps the line busy.
  HANDLE first = OpenNamed(server.PortName(1));
  ASSERT_NE(first, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  // ser2net serves a line to one client: it tells the second so and hangs
  // up. The port is held, as a local one that another program has open.
  EXPECT_EQ(OpenNamed(server.PortName(1)), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ports::LastOpenFailureDetail(),
            "127.0.0.1:" + std::to_string(server.Port(1)) + ": held by another program");
  CloseHandle(first);
}

using test_peer::SilentListener;

TEST(NetworkOpenFailureTest, EachCauseFailsTheOpenWithinTheLimit) {
  SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  // Nothing listens on this port, so the system refuses the connection at once, whereas the silent
  // listener leaves the caller waiting until the limit.
  const std::string refused_port = std::to_string(test_peer::FreeLocalPort());
  const std::string silent_port = std::to_string(silent.Port());
  struct Case {
    std::string name;
    DWORD error;
    std::string detail;
  };
  // The .invalid domain is reserved and never resolves. The last name lacks a port number and is
  // rejected for its form; its detail repeats the whole name, while the others give only host and
  // port.
  const Case cases[] = {
      {"tcp:127.0.0.1:" + refused_port, ERROR_CONNECTION_REFUSED,
       "127.0.0.1:" + refused_port + ": connection refused"},
      {"rfc2217:127.0.0.1:" + refused_port, ERROR_CONNECTION_REFUSED,
       "127.0.0.1:" + refused_port + ": connection refused"},
      {"tcp:no-such-host.invalid:4001", ERROR_BAD_NETPATH,
       "no-such-host.invalid:4001: unknown host"},
      {"tcp:127.0.0.1:" + silent_port, ERROR_SEM_TIMEOUT,
       "127.0.0.1:" + silent_port + ": timed out"},
      {"rfc2217:127.0.0.1:" + silent_port, ERROR_SEM_TIMEOUT,
       "127.0.0.1:" + silent_port + ": timed out"},
      {"tcp:127.0.0.1", ERROR_INVALID_NAME,
       "tcp:127.0.0.1: not a network port; write tcp:HOST:PORT or rfc2217:HOST:PORT"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Clock::time_point start = Clock::now();
    EXPECT_EQ(OpenNamed(test.name), INVALID_HANDLE_VALUE);
    // Read directly after the open, before another call can replace the error code.
    EXPECT_EQ(GetLastError(), test.error);
    EXPECT_EQ(ports::LastOpenFailureDetail(), test.detail);
    // A hang check only: the limit itself is 2 s.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kHangLimitMs));
  }
}

}  // namespace
}  // namespace win32_test
