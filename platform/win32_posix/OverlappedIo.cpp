// ReadFile, WriteFile and their completion calls on ports.
#include "platform/win32_posix/CommPort.h"
#include "platform/win32_posix/Errors.h"

using win32::ComPort;
using win32::EventObject;
using win32::FailWith;
using win32::FindHandleOf;

namespace {

// The event an overlapped request signals: none for hEvent 0, otherwise it
// must be an open event.
bool FindCompletionEvent(HANDLE handle, std::shared_ptr<EventObject>* event) {
  // The event stays null, which is success here; only a handle that is not 0 and finds no event is
  // refused.
  if (handle == 0) return true;
  *event = FindHandleOf<EventObject>(handle);
  return *event != nullptr;
}

// Every request on a port is overlapped underneath; a caller that passes no
// OVERLAPPED gets its own and waits for the end, as with a port opened
// without FILE_FLAG_OVERLAPPED.
template <class Buffer>
BOOL StartRequest(HANDLE hFile, Buffer buffer, DWORD length, DWORD* transferred,
                  OVERLAPPED* overlapped,
                  BOOL (ComPort::*start)(Buffer, DWORD, DWORD*, OVERLAPPED*,
                                         std::shared_ptr<EventObject>)) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  // A null buffer is accepted for a length of 0, since no byte is then copied through it.
  if (buffer == nullptr && length > 0) return FailWith(ERROR_INVALID_PARAMETER);
  if (overlapped == nullptr) {
    // This record lives on the stack while the port holds a pointer to it. That works because the
    // function leaves only once the request has completed or was never queued.
    OVERLAPPED own = {};
    BOOL done = ((*port).*start)(buffer, length, transferred, &own, nullptr);
    // FALSE alone does not tell a failure from a request still under way; only ERROR_IO_PENDING
    // leads on to the wait.
    if (done || GetLastError() != ERROR_IO_PENDING) return done;
    // A write of 10 bytes whose time runs out after 4 returns TRUE with 4 transferred, so callers
    // must compare the count.
    return port->Result(&own, transferred, true);
  }
  std::shared_ptr<EventObject> event;
  // Tested before the request is queued, so a bad event leaves the OVERLAPPED record untouched.
  if (!FindCompletionEvent(overlapped->hEvent, &event)) {
    return FailWith(ERROR_INVALID_HANDLE);
  }
  // The request takes over the shared pointer, so its event outlives a CloseHandle on hEvent until
  // completion.
  return ((*port).*start)(buffer, length, transferred, overlapped, std::move(event));
}

}  // namespace

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  return StartRequest(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped,
                      &ComPort::StartRead);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  return StartRequest(hFile, lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped,
                      &ComPort::StartWrite);
}

BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                         LPDWORD lpNumberOfBytesTransferred, BOOL bWait) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  // Result reads the record's status straight away, so null has to stop here.
  if (lpOverlapped == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  return port->Result(lpOverlapped, lpNumberOfBytesTransferred, bWait != FALSE);
}

BOOL CancelIoEx(HANDLE hFile, LPOVERLAPPED lpOverlapped) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  // Null is passed on deliberately: it cancels the outstanding reads and writes alike. With
  // nothing to cancel the call fails with ERROR_NOT_FOUND.
  return port->Cancel(lpOverlapped);
}

BOOL PurgeComm(HANDLE hFile, DWORD dwFlags) {
  std::shared_ptr<ComPort> port = FindHandleOf<ComPort>(hFile);
  if (!port) return FailWith(ERROR_INVALID_HANDLE);
  // Any other flag refuses the whole call before input is touched, even when a supported flag is
  // set too.
  if ((dwFlags & ~(PURGE_RXABORT | PURGE_RXCLEAR)) != 0) return FailWith(ERROR_INVALID_PARAMETER);
  return port->Purge(dwFlags);
}
