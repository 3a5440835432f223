// Plain POSIX on purpose: this is the floor that the operating system sets,
// without the serial calls of the program's platform layer.
#include "bench/RawPtyReader.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The program's port ends a read 5 ms after the last byte.
const int ReadIntervalMs = 5;
const int ReplyLimitMs = 1000;

// Upper and lower case give the same value, so 'c' is 99 - 97 + 10 = 12.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

RawPtyReader::RawPtyReader(const std::string& path) {
  // O_NONBLOCK makes read and write return at once, which leaves the waiting to poll and its
  // limits. O_NOCTTY keeps the line from becoming the process's controlling terminal.
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = path + ": " + std::strerror(errno);
    return;
  }
  termios settings{};
  tcgetattr(fd_, &settings);
  // Without raw mode the terminal could turn '\r' into '\n' on input, and both read methods look
  // for '\r'.
  cfmakeraw(&settings);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &settings);
  tcflush(fd_, TCIOFLUSH);
}

RawPtyReader::RawPtyReader(LocalTcpPort port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port.number));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The text is built before close, which may overwrite errno.
    error_ = "127.0.0.1:" + std::to_string(port.number) + ": " + std::strerror(errno);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return;
  }
  int on = 1;
  // Short commands go out at once instead of waiting for earlier data to be acknowledged.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Set only after connect, which on a non-blocking socket would return EINPROGRESS and count as a
  // failure above.
  fcntl(fd_, F_SETFL, O_NONBLOCK);
}

RawPtyReader::~RawPtyReader() {
  if (fd_ >= 0) close(fd_);
}

bool RawPtyReader::WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // A full buffer or a signal leads to the poll below, and the write then resumes at `done`. The
    // one-second limit starts anew at each poll, so it bounds a stall, not the whole call.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd out = {fd_, POLLOUT, 0};
    if (poll(&out, 1, ReplyLimitMs) <= 0) return false;
  }
  return true;
}

int RawPtyReader::ReadRegister(unsigned address) {
  char command[16];
  // At least four digits, padded with zeros: 0x38C is sent as "RM 038C!".
  std::snprintf(command, sizeof command, "RM %.04X!", address);
  if (!WriteAll(command)) return -1;

  std::string reply;
  char chunk[1024];
  // The first byte may take up to the limit; after it, 5 ms of quiet ends
  // the read.
  int wait_ms = ReplyLimitMs;
  for (;;) {
    pollfd in = {fd_, POLLIN, 0};
    int ready = poll(&in, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n <= 0) break;
    reply.append(chunk, static_cast<size_t>(n));
    wait_ms = ReadIntervalMs;
  }
  size_t end = reply.find('\r');
  // A reply counts only with a carriage return and at least four characters before it.
  if (end == std::string::npos || end < 4) return -1;
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = HexDigit(reply[static_cast<size_t>(i)]);
    // "03FF" runs through 0, 3, 63 to 1023. A character that is no hex digit counts as 0.
    value = value * 16 + (digit < 0 ? 0 : digit);
  }
  return value;
}

bool RawPtyReader::ReadLines(std::size_t lines, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::size_t seen = 0;
  char chunk[4096];
  while (seen < lines) {
    // Taken anew on each pass, so a steady trickle of bytes cannot stretch the limit. Less than a
    // whole millisecond left rounds to 0 and ends the wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd in = {fd_, POLLIN, 0};
    int ready = poll(&in, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) seen += chunk[i] == '\r';
  }
  return true;
}
