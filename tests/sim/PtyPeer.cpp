/*
 * Drives the slave side of a pseudo-terminal through one non-blocking descriptor, with poll doing
 * the waiting. Fill appends arriving chunks to buffer_, and ReadLine, ReadBytes and ReadUntilQuiet
 * take their share from its front, so bytes beyond one answer stay for the next call.
 * WaitForHangUp reads past that buffer and discards what it gets. If the open fails, the reason is
 * kept in error_ and fd_ stays negative.
 */
#include "tests/sim/PtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace simtest {

PtyPeer::PtyPeer(const std::string& path) {
  // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_NONBLOCK leaves
  // the waiting to poll, where a deadline can be kept.
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = path + ": " + std::strerror(errno);
    return;
  }
  termios settings{};
  tcgetattr(fd_, &settings);
  // Raw mode also stops the terminal from turning a carriage return into a line feed on input;
  // ReadLine looks for that carriage return.
  cfmakeraw(&settings);
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &settings);
}

PtyPeer::~PtyPeer() {
  if (fd_ >= 0) close(fd_);
}

bool PtyPeer::Write(const std::string& bytes) {
  std::size_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (done < bytes.size()) {
    // A write may take only part of the bytes, so the next one starts at `done`.
    const ssize_t written = write(fd_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd fd{fd_, POLLOUT, 0};
    poll(&fd, 1, 100);
  }
  return true;
}

bool PtyPeer::Fill(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd fd{fd_, POLLIN, 0};
    // The cast cuts off fractions: with 0.4 ms left the count is 0, and the added millisecond
    // keeps poll from spinning.
    if (poll(&fd, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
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
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto end = buffer_.find('\r');
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end + 1);
      // With "067C\rAB" buffered, the first five characters are returned and "AB" stays.
      buffer_.erase(0, end + 1);
      return line;
    }
    if (!Fill(deadline)) return std::nullopt;
  }
}

std::string PtyPeer::ReadBytes(std::size_t count, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (buffer_.size() < count && Fill(deadline)) {
  }
  std::string bytes = buffer_.substr(0, count);
  buffer_.erase(0, bytes.size());
  return bytes;
}

std::string PtyPeer::ReadUntilQuiet(std::chrono::milliseconds quiet) {
  // Each chunk starts a new quiet period, so steady traffic prolongs the call.
  while (Fill(std::chrono::steady_clock::now() + quiet)) {
  }
  std::string bytes;
  bytes.swap(buffer_);
  return bytes;
}

bool PtyPeer::WaitForHangUp(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return false;
    pollfd fd{fd_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    if ((fd.revents & (POLLHUP | POLLERR)) != 0) return true;
    char chunk[4096];
    const ssize_t got = read(fd_, chunk, sizeof chunk);
    if (got == 0 || (got < 0 && errno == EIO)) return true;
  }
}

std::optional<std::string> PtyPeer::Read(unsigned address) {
  char command[16];
  // Address 0x330 becomes "RM 0330!".
  std::snprintf(command, sizeof command, "RM %04X!", address);
  if (!Write(command)) return std::nullopt;
  return ReadLine();
}

}  // namespace simtest
