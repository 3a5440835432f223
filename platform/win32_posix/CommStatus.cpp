// ClearCommError: what a port holds, with the port's input queue that it
// fills.
#include <algorithm>

#include "platform/win32_posix/CommPort.h"
#include "platform/win32_posix/Errors.h"

namespace win32 {

BOOL ComPort::Status(COMSTAT* stat) {
  CallerLock lock(this);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  // An outstanding read takes what has arrived before the queue does, as it
  // would from a driver's buffer.
  PumpLocked(Clock::now());
  if (reads_.empty()) QueueArrivedLocked();
  if (received_.empty() && gone_error_ != ERROR_SUCCESS) return FailWith(gone_error_);
  *stat = COMSTAT();
  stat->cbInQue = static_cast<DWORD>(received_.size());
  for (const std::unique_ptr<IoRequest>& write : writes_) {
    stat->cbOutQue += write->length - write->done;
  }
  return TRUE;
}

// Moves what the device has received into the input queue, up to its limit.
void ComPort::QueueArrivedLocked() {
  if (gone_error_ != ERROR_SUCCESS) return;
  BYTE buffer[kInputQueueLimit];
  while (received_.size() < kInputQueueLimit) {
    DWORD got = 0;
    const DWORD room = kInputQueueLimit - static_cast<DWORD>(received_.size());
    // A failure, the far end gone included, is left for the next read to
    // find once the queue is empty.
    if (FailLocked(device_->Read(buffer, room, &got)) != ERROR_SUCCESS || got == 0) return;
    received_.insert(received_.end(), buffer, buffer + got);
  }
}

// Gives the read what the input queue holds, as much as it wants. The
// number of bytes taken.
DWORD ComPort::TakeQueuedLocked(IoRequest* request) {
  const DWORD taken =
      std::min<DWORD>(request->length - request->done, static_cast<DWORD>(received_.size()));
  std::copy_n(received_.begin(), taken, request->read_into + request->done);
  received_.erase(received_.begin(), received_.begin() + taken);
  request->done += taken;
  return taken;
}

}  // namespace win32

using win32::ComPort;
using win32::FailWith;
using win32::FindHandleOf;

BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  COMSTAT stat;
  if (!port->Status(&stat)) return FALSE;
  if (lpErrors != nullptr) *lpErrors = 0;
  if (lpStat != nullptr) *lpStat = stat;
  return TRUE;
}
