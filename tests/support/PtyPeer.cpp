/*
 * Drives one non-blocking descriptor, a terminal or a TCP socket, with poll and deadlines. Once it
 * is open, every wait goes through WaitFor. Fill appends what arrives to buffer_, and ReadLine,
 * ReadBytes and ReadUntilQuiet take from its front, so bytes left by one call are the first that
 * the next one returns. WaitForHangUp and DrainLines read the descriptor themselves and discard
 * the bytes. Read and ReadRegister send the same command but differ in how they decide that the
 * reply is complete.
 */
#include "tests/support/PtyPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace test_peer {
namespace {

using Clock = std::chrono::steady_clock;

// The program's port ends a read this long after the last byte, and waits
// this long for the first.
constexpr std::chrono::milliseconds kReadInterval = 5ms;
constexpr std::chrono::milliseconds kReplyLimit = 1s;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

PtyPeer::PtyPeer(const std::string& path) {
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = path + ": " + std::strerror(errno);
    return;
  }
  termios settings{};
  tcgetattr(fd_, &settings);
  // In its usual mode a terminal turns a carriage return into a newline on input, and ReadLine
  // would never find its '\r'.
  cfmakeraw(&settings);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &settings);
}

PtyPeer::PtyPeer(LocalTcpPort port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port.number));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    // The message is built before close, which may change errno.
    error_ = "127.0.0.1:" + std::to_string(port.number) + ": " + std::strerror(errno);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return;
  }
  int on = 1;
  // Sends a short command at once instead of holding it back to join later bytes.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Set only after connecting: a non-blocking connect would return before the connection stands.
  fcntl(fd_, F_SETFL, O_NONBLOCK);
}

PtyPeer::~PtyPeer() {
  if (fd_ >= 0) close(fd_);
}

// Looks at least once, so a limit of nothing takes what has arrived.
short PtyPeer::WaitFor(short events, Clock::time_point deadline) {
  for (;;) {
    // Rounded up, so that 0.3 ms left waits 1 ms; rounded down it would be 0, and the loop would
    // spin until the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd{fd_, events, 0};
    const int ready = poll(&fd, 1, static_cast<int>(std::max<long>(left.count(), 0)));
    if (ready > 0) return fd.revents;
    if (ready < 0 && errno != EINTR) return POLLERR;
    if (Clock::now() >= deadline) return 0;
  }
}

bool PtyPeer::Write(const std::string& bytes) {
  std::size_t done = 0;
  const auto deadline = Clock::now() + kPeerLimit;
  while (done < bytes.size()) {
    const ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    // An error or hang-up also ends the wait, and the next write then reports it. The deadline
    // covers all the bytes, not each piece.
    if (WaitFor(POLLOUT, deadline) == 0) return false;
  }
  return true;
}

bool PtyPeer::Fill(Clock::time_point deadline) {
  for (;;) {
    // A hang-up counts as ready too, so bytes that came before it are still read.
    if (WaitFor(POLLIN, deadline) == 0) return false;
    char chunk[4096];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) return false;  // hung up
  }
}

std::optional<std::string> PtyPeer::ReadLine(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const auto end = buffer_.find('\r');
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end + 1);
      buffer_.erase(0, end + 1);
      return line;
    }
    if (!Fill(deadline)) return std::nullopt;
  }
}

std::string PtyPeer::ReadBytes(std::size_t count, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (buffer_.size() < count && Fill(deadline)) {
  }
  std::string bytes = buffer_.substr(0, count);
  // Erases what was really taken, which is less than count when the limit passed first.
  buffer_.erase(0, bytes.size());
  return bytes;
}

std::string PtyPeer::ReadUntilQuiet(std::chrono::milliseconds quiet) {
  // Each chunk starts the quiet time anew.
  while (Fill(Clock::now() + quiet)) {
  }
  std::string bytes;
  bytes.swap(buffer_);
  return bytes;
}

bool PtyPeer::WaitForHangUp(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const short events = WaitFor(POLLIN, deadline);
    if (events == 0) return false;
    if ((events & (POLLHUP | POLLERR)) != 0) return true;
    char chunk[4096];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got == 0 || (got < 0 && errno == EIO)) return true;
  }
}

// Counts as the bytes come, without keeping them: the least a reader of a
// flood can do.
bool PtyPeer::DrainLines(std::size_t lines, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  std::size_t seen = 0;
  // Lines that an earlier read left in the buffer count towards the total.
  for (char c : buffer_) seen += c == '\r';
  buffer_.clear();
  char chunk[4096];
  while (seen < lines) {
    if (WaitFor(POLLIN, deadline) == 0) return false;
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return false;
    // Bytes after the last wanted carriage return in the same chunk are dropped with it. A read
    // that got -1 skips this loop and waits again.
    for (ssize_t i = 0; i < got; ++i) seen += chunk[i] == '\r';
  }
  return true;
}

std::optional<std::string> PtyPeer::Read(unsigned address) {
  char command[16];
  // Address 31 is sent as "RM 001F!".
  std::snprintf(command, sizeof command, "RM %04X!", address);
  if (!Write(command)) return std::nullopt;
  return ReadLine();
}

int PtyPeer::ReadRegister(unsigned address) {
  char command[16];
  std::snprintf(command, sizeof command, "RM %04X!", address);
  // Only the first bytes get the long limit; the rest of the reply must follow within the short
  // quiet time.
  if (!Write(command) || !Fill(Clock::now() + kReplyLimit)) return -1;
  const std::string reply = ReadUntilQuiet(kReadInterval);
  const std::size_t end = reply.find('\r');
  if (end == std::string::npos || end < 4) return -1;
  int value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int digit = HexDigit(reply[i]);
    // "01A3" goes through 0, 1 and 26 to 419; a character that is no hex digit counts as 0.
    value = value * 16 + (digit < 0 ? 0 : digit);
  }
  return value;
}

}  // namespace test_peer
