// Line settings (DCB) and time-outs of a port.
#include "platform/win32_posix/CommPort.h"
#include "platform/win32_posix/Errors.h"

namespace win32 {

BOOL ComPort::GetState(DCB* dcb) {
  // The worker reads and writes the device under the same mutex, so the settings are never queried
  // in the middle of a transfer.
  CallerLock lock(this);
  // A call that found the port before its handle was closed can still arrive here, so closing_ is
  // tested under the lock.
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  DWORD error = device_->GetState(dcb);
  return error == ERROR_SUCCESS ? TRUE : FailWith(error);
}

BOOL ComPort::SetState(const DCB& dcb) {
  CallerLock lock(this);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  DWORD error = device_->SetState(dcb);
  return error == ERROR_SUCCESS ? TRUE : FailWith(error);
}

// Time-outs belong to communication devices; a plain file has none, as on
// Windows.
BOOL ComPort::GetTimeouts(COMMTIMEOUTS* timeouts) {
  CallerLock lock(this);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  if (!device_->HasTimeouts()) return FailWith(ERROR_NOT_SUPPORTED);
  *timeouts = timeouts_;
  return TRUE;
}

// Outstanding requests keep the time-outs they started with.
BOOL ComPort::SetTimeouts(const COMMTIMEOUTS& timeouts) {
  CallerLock lock(this);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  if (!device_->HasTimeouts()) return FailWith(ERROR_NOT_SUPPORTED);
  // No Wake is needed: StartRead and StartWrite work their rules out of timeouts_ as they queue a
  // request, so no deadline the worker waits for depends on this change.
  timeouts_ = timeouts;
  return TRUE;
}

}  // namespace win32

using win32::ComPort;
using win32::FailWith;
using win32::FindHandleOf;

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB) {
  // An open handle that stands for an event also gives null here, because the cast to ComPort
  // fails.
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  if (lpDCB == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  return port->GetState(lpDCB);
}

BOOL SetCommState(HANDLE hFile, LPDCB lpDCB) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  // SetState takes a reference, so null must be stopped before the dereference. A bad handle with
  // a null pointer reports ERROR_INVALID_HANDLE, as the handle is tested first.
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
