#include "platform/win32/comm_port.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/win32/errors.h"

namespace win32 {
namespace {

// A port belongs to one program at a time, as on Windows. TIOCEXCL keeps out
// other openers that are not root; flock() keeps out everyone who asks for it,
// root included, and also a second open by this program.
DWORD TakeExclusiveUse(int fd, bool is_terminal) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return ErrorFromErrno(errno);
  if (is_terminal && ioctl(fd, TIOCEXCL) != 0) return ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

// A fresh terminal turns CR into LF, echoes, edits lines and eats XON/XOFF;
// a COM port passes every byte as it is.
DWORD MakeRaw(int fd) {
  termios settings;
  if (tcgetattr(fd, &settings) != 0) return ErrorFromErrno(errno);
  cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &settings) != 0) return ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

// TIOCEXCL outlives close() until it is cleared, so whoever set it clears it.
void GiveUpDevice(int fd, bool is_terminal, bool holds_exclusive) {
  if (is_terminal && holds_exclusive) ioctl(fd, TIOCNXCL);
  close(fd);
}

}  // namespace

DWORD ComPort::Open(const std::string& device_path, std::shared_ptr<ComPort>* port) {
  int fd = open(device_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  const bool is_terminal = isatty(fd) == 1;

  DWORD error = TakeExclusiveUse(fd, is_terminal);
  if (error != ERROR_SUCCESS) {
    // Not ours to clear: the exclusive flag may be another holder's.
    GiveUpDevice(fd, is_terminal, false);
    return error;
  }
  if (is_terminal) error = MakeRaw(fd);
  int wake_fd = -1;
  if (error == ERROR_SUCCESS) {
    wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd < 0) error = ErrorFromErrno(errno);
  }
  if (error != ERROR_SUCCESS) {
    GiveUpDevice(fd, is_terminal, true);
    return error;
  }

  std::shared_ptr<ComPort> opened(new ComPort(fd, wake_fd, is_terminal));
  try {
    opened->worker_ = std::thread(&ComPort::WorkerLoop, opened.get());
  } catch (const std::system_error&) {
    return ERROR_NOT_ENOUGH_MEMORY;  // the port closes as `opened` goes
  }
  *port = std::move(opened);
  return ERROR_SUCCESS;
}

ComPort::ComPort(int fd, int wake_fd, bool is_terminal)
    : fd_(fd), wake_fd_(wake_fd), is_terminal_(is_terminal) {}

ComPort::~ComPort() { Close(); }

void ComPort::OnHandleClosed() { Close(); }

// Ends the outstanding I/O first, so that its waiters wake and the worker
// lets go of the callers' buffers; then waits for the worker to leave the
// device before the descriptor goes.
void ComPort::Close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closing_) return;
    closing_ = true;
    AbortAllLocked(ERROR_OPERATION_ABORTED);
  }
  Wake();
  if (worker_.joinable()) worker_.join();
  close(wake_fd_);
  flock(fd_, LOCK_UN);
  GiveUpDevice(fd_, is_terminal_, true);
}

void ComPort::Wake() {
  uint64_t one = 1;
  // The counter cannot overflow in practice; a full counter still wakes.
  ssize_t written = write(wake_fd_, &one, sizeof one);
  (void)written;
}

}  // namespace win32
