/*
 * Plays the device at the other end of a serial line by means of a pseudo-terminal, and supplies
 * helpers that claim a device, look at its exclusive mark, make a scratch file and set the port
 * map through the environment. The constructor opens the master and records the slave's path;
 * sending, receiving and settings then go through the master until it is closed. A descriptor of
 * -1 stands for no line, also after a failed construction, so IsOpen() has to be asked before use.
 */
#include "tests/win32_posix/FarEnd.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace win32_test {

FarEnd::FarEnd() {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return;
  const char* slave = nullptr;
  // The slave can be opened only once it is granted and unlocked. ptsname() returns a shared
  // buffer, hence the copy into a string below.
  if (grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  if (slave == nullptr) {
    close(master);
    return;
  }
  master_ = master;
  device_path_ = slave;
}

FarEnd::~FarEnd() { Vanish(); }

bool FarEnd::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from the count already sent.
    ssize_t put = write(master_, bytes.data() + sent, bytes.size() - sent);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    sent += static_cast<size_t>(put);
  }
  return true;
}

std::string FarEnd::Receive(size_t count) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kHangLimitMs);
  std::string received;
  char chunk[4096];
  while (received.size() < count && Clock::now() < give_up) {
    pollfd watched = {master_, POLLIN, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
    // The cast drops fractions: 0.4 ms left becomes 0, and poll() would spin without waiting.
    // Adding one makes that 1 ms.
    if (poll(&watched, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
    // Takes no more than asked for, so later bytes stay in the line for the next call.
    size_t wanted = std::min(sizeof chunk, count - received.size());
    ssize_t got = read(master_, chunk, wanted);
    if (got > 0) received.append(chunk, static_cast<size_t>(got));
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) break;
  }
  return received;
}

bool FarEnd::MakeRaw() {
  termios settings;
  if (tcgetattr(master_, &settings) != 0) return false;
  cfmakeraw(&settings);
  return tcsetattr(master_, TCSANOW, &settings) == 0;
}

bool FarEnd::ReadSettings(termios* settings) const { return tcgetattr(master_, settings) == 0; }

void FarEnd::Vanish() {
  if (master_ >= 0) close(master_);
  // Makes a second call harmless, as when the destructor follows a test's own Vanish().
  master_ = -1;
}

int HoldLikeAnotherProgram(const std::string& device_path) {
  int fd = open(device_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void ReleaseHold(int fd) {
  // Closing the descriptor also drops its flock().
  if (fd >= 0) close(fd);
}

bool IsMarkedExclusive(const std::string& device_path) {
  // As root the open succeeds even on an exclusive terminal.
  int fd = open(device_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // EBUSY is how an exclusive terminal refuses an ordinary user; other failures count as unmarked.
  if (fd < 0) return errno == EBUSY;
  int exclusive = 0;
  bool marked = ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
  close(fd);
  return marked;
}

TempFile::TempFile() {
  char pattern[] = "/tmp/brennick-win32-test-XXXXXX";
  // Fills in the X's in place, so the pattern must be a writable array.
  int fd = mkstemp(pattern);
  if (fd < 0) return;
  close(fd);
  path_ = pattern;
}

TempFile::~TempFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

void MapPorts(const std::string& com1, const std::string& com2, const std::string& com3,
              const std::string& com4) {
  setenv("BRENNICK_COM1", com1.c_str(), 1);
  setenv("BRENNICK_COM2", com2.c_str(), 1);
  setenv("BRENNICK_COM3", com3.c_str(), 1);
  setenv("BRENNICK_COM4", com4.c_str(), 1);
}

}  // namespace win32_test
