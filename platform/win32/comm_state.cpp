// Line settings (DCB) and time-outs of a port.
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>

#include "platform/win32/comm_port.h"
#include "platform/win32/dcb_termios.h"
#include "platform/win32/errors.h"

namespace win32 {
namespace {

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

}  // namespace

BOOL ComPort::GetState(DCB* dcb) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  termios settings;
  if (tcgetattr(fd_, &settings) != 0) return FailWith(ErrorFromErrno(errno));
  DCB device = DcbFromTermios(settings);
  *dcb = has_last_set_ ? MergeWithLastSet(last_set_, device) : device;
  return TRUE;
}

BOOL ComPort::SetState(const DCB& dcb) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  termios before;
  if (tcgetattr(fd_, &before) != 0) return FailWith(ErrorFromErrno(errno));
  termios wanted = before;
  DWORD error = ApplyDcbToTermios(dcb, &wanted);
  if (error != ERROR_SUCCESS) return FailWith(error);
  if (tcsetattr(fd_, TCSANOW, &wanted) != 0) return FailWith(ErrorFromErrno(errno));

  // tcsetattr() succeeds when any part of the change took, so a device that
  // cannot run at the speed shows only when the speed is read back.
  termios taken;
  if (tcgetattr(fd_, &taken) != 0) return FailWith(ErrorFromErrno(errno));
  if (cfgetospeed(&taken) != cfgetospeed(&wanted)) {
    tcsetattr(fd_, TCSANOW, &before);
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  error = ApplyModemLines(fd_, dcb);
  if (error != ERROR_SUCCESS) return FailWith(error);
  last_set_ = dcb;
  has_last_set_ = true;
  return TRUE;
}

// Time-outs belong to communication devices; a plain file has none, as on
// Windows.
BOOL ComPort::GetTimeouts(COMMTIMEOUTS* timeouts) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  if (!is_terminal_) return FailWith(ERROR_NOT_SUPPORTED);
  *timeouts = timeouts_;
  return TRUE;
}

// Outstanding requests keep the time-outs they started with.
BOOL ComPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  if (!is_terminal_) return FailWith(ERROR_NOT_SUPPORTED);
  timeouts_ = timeouts;
  return TRUE;
}

}  // namespace win32

using win32::ComPort;
using win32::FailWith;
using win32::FindHandleOf;

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  if (lpDCB == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  return port->GetState(lpDCB);
}

BOOL SetCommState(HANDLE hFile, LPDCB lpDCB) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  if (lpDCB == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  return port->SetState(*lpDCB);
}

BOOL GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  if (lpCommTimeouts == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  return port->GetTimeouts(lpCommTimeouts);
}

BOOL SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  if (lpCommTimeouts == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  return port->SetTimeouts(*lpCommTimeouts);
}
