#include "ports/TerminalDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "ports/DcbTermios.h"
#include "ports/ErrnoCauses.h"
#include "ports/ErrnoCodes.h"
#include "ports/OpenFailure.h"

namespace ports {
namespace {

// A port belongs to one program at a time, as on Windows. TIOCEXCL keeps out
// other openers that are not root; flock() keeps out everyone who asks for it,
// root included, and also a second open by this program.
// The two helpers of the open give the errno of their failure, or 0.
int TakeExclusiveUse(int fd, bool is_terminal) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno;
  if (is_terminal && ioctl(fd, TIOCEXCL) != 0) return errno;
  return 0;
}

// A fresh terminal turns CR into LF, echoes, edits lines and eats XON/XOFF;
// a COM port passes every byte as it is.
int MakeRaw(int fd) {
  termios settings;
  if (tcgetattr(fd, &settings) != 0) return errno;
  cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &settings) != 0) return errno;
  return 0;
}

// TIOCEXCL outlives close() until it is cleared, so whoever set it clears it.
void GiveUpDevice(int fd, bool is_terminal, bool holds_exclusive) {
  if (is_terminal && holds_exclusive) ioctl(fd, TIOCNXCL);
  close(fd);
}

// Keeps the cause for the opener's message and gives the Windows code.
DWORD FailedOpen(const std::string& device_path, int error_number) {
  RecordOpenFailure(device_path, error_number);
  return ErrorFromErrno(error_number);
}

// Whether the device has hung up: the other side of a pseudo-terminal has
// closed, or the line dropped.
bool HasHungUp(int fd) {
  pollfd watched = {fd, POLLIN, 0};
  return poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR)) != 0;
}

// Raises or drops one modem line. A pseudo-terminal has no modem lines and
// answers ENOTTY (some drivers EINVAL): there is nothing to set, which is
// not a failure.
DWORD SetModemLine(int fd, int line, bool raised) {
  if (ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &line) == 0) return ERROR_SUCCESS;
  if (errno == ENOTTY || errno == EINVAL) return ERROR_SUCCESS;
  return ErrorFromErrno(errno);
}

// DTR and RTS are raised by every mode but "disable"; handshake and toggle
// modes are left to the terminal's own flow control.
DWORD ApplyModemLines(int fd, const DCB& dcb) {
  DWORD error = SetModemLine(fd, TIOCM_DTR, dcb.fDtrControl != DTR_CONTROL_DISABLE);
  if (error != ERROR_SUCCESS) return error;
  return SetModemLine(fd, TIOCM_RTS, dcb.fRtsControl != RTS_CONTROL_DISABLE);
}

class TerminalDevice : public PortDevice {
 public:
  TerminalDevice(int fd, bool is_terminal) : fd_(fd), is_terminal_(is_terminal) {}

  ~TerminalDevice() override {
    flock(fd_, LOCK_UN);
    GiveUpDevice(fd_, is_terminal_, true);
  }

  int Descriptor() const override { return fd_; }

  DWORD Read(BYTE* buffer, DWORD length, DWORD* got) override {
    *got = 0;
    for (;;) {
      ssize_t count = read(fd_, buffer, length);
      if (count > 0) {
        *got = static_cast<DWORD>(count);
        return ERROR_SUCCESS;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno == EAGAIN) return ERROR_SUCCESS;
      if (count == 0 && !is_terminal_) return ERROR_HANDLE_EOF;
      // A raw terminal (VMIN 0) reads 0 bytes when nothing has come; it also
      // reads 0, at once and every time, when the far end has gone. Only the
      // hang-up tells the two apart.
      if (count == 0 && !HasHungUp(fd_)) return ERROR_SUCCESS;
      if (count == 0 || errno == EIO) return kGoneError;
      return ErrorFromErrno(errno);
    }
  }

  DWORD Write(const BYTE* data, DWORD length, DWORD* put) override {
    *put = 0;
    for (;;) {
      ssize_t count = write(fd_, data, length);
      if (count >= 0) {
        *put = static_cast<DWORD>(count);
        return ERROR_SUCCESS;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return ERROR_SUCCESS;  // no room now
      if (errno == EIO) return kGoneError;
      return ErrorFromErrno(errno);
    }
  }

  DWORD GetState(DCB* dcb) override {
    termios settings;
    if (tcgetattr(fd_, &settings) != 0) return ErrorFromErrno(errno);
    DCB device = DcbFromTermios(settings);
    *dcb = has_last_set_ ? MergeWithLastSet(last_set_, device) : device;
    return ERROR_SUCCESS;
  }

  DWORD SetState(const DCB& dcb) override {
    termios before;
    if (tcgetattr(fd_, &before) != 0) return ErrorFromErrno(errno);
    termios wanted = before;
    DWORD error = ApplyDcbToTermios(dcb, &wanted);
    if (error != ERROR_SUCCESS) return error;
    if (tcsetattr(fd_, TCSANOW, &wanted) != 0) return ErrorFromErrno(errno);

    // tcsetattr() succeeds when any part of the change took, so a device that
    // cannot run at the speed shows only when the speed is read back.
    termios taken;
    if (tcgetattr(fd_, &taken) != 0) return ErrorFromErrno(errno);
    if (cfgetospeed(&taken) != cfgetospeed(&wanted)) {
      tcsetattr(fd_, TCSANOW, &before);
      return ERROR_INVALID_PARAMETER;
    }
    error = ApplyModemLines(fd_, dcb);
    if (error != ERROR_SUCCESS) return error;
    last_set_ = dcb;
    has_last_set_ = true;
    return ERROR_SUCCESS;
  }

  bool HasTimeouts() const override { return is_terminal_; }

 private:
  const int fd_;
  const bool is_terminal_;
  bool has_last_set_ = false;
  DCB last_set_ = {};
};

}  // namespace

DWORD OpenTerminalDevice(const std::string& device_path, std::unique_ptr<PortDevice>* device) {
  int fd = open(device_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailedOpen(device_path, errno);
  const bool is_terminal = isatty(fd) == 1;

  int cause = TakeExclusiveUse(fd, is_terminal);
  if (cause != 0) {
    // Not ours to clear: the exclusive flag may be another holder's.
    GiveUpDevice(fd, is_terminal, false);
    return FailedOpen(device_path, cause);
  }
  if (is_terminal) cause = MakeRaw(fd);
  if (cause != 0) {
    GiveUpDevice(fd, is_terminal, true);
    return FailedOpen(device_path, cause);
  }
  device->reset(new TerminalDevice(fd, is_terminal));
  return ERROR_SUCCESS;
}

}  // namespace ports
