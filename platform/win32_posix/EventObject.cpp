/*
 * Keeps each event as one flag under a mutex, with a condition variable to wake its waiters. The
 * handle calls at the end look the object up and hold a shared pointer to it, so closing the
 * handle during a wait does not destroy the event.
 */
#include "platform/win32_posix/EventObject.h"

#include <chrono>

#include "platform/win32_posix/Errors.h"

namespace win32 {

EventObject::EventObject(bool manual_reset, bool initially_signalled)
    : manual_reset_(manual_reset), signalled_(initially_signalled) {}

void EventObject::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = true;
  // Waiters all wake even on an auto-reset event, but the first to retake the mutex clears the
  // flag and the others go back to waiting.
  signalled_changed_.notify_all();
}

void EventObject::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

bool EventObject::Wait(DWORD milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto is_signalled = [this] { return signalled_; };
  if (milliseconds == INFINITE) {
    signalled_changed_.wait(lock, is_signalled);
  } else {
    // The deadline is fixed once, so wake-ups that find the flag clear do not lengthen the wait.
    // With 0 milliseconds the flag is merely tested.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (!signalled_changed_.wait_until(lock, deadline, is_signalled)) return false;
  }
  // Still under the mutex that the flag was seen under, so two waits cannot both take one signal.
  if (!manual_reset_) signalled_ = false;
  return true;
}

}  // namespace win32

using win32::EventObject;
using win32::FindHandleOf;

// Security attributes and names have no meaning here: events are private to
// the program.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
  return win32::AddHandle(
      std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE));
}

BOOL SetEvent(HANDLE hEvent) {
  std::shared_ptr<EventObject> event = FindHandleOf<EventObject>(hEvent);
  if (!event) return win32::FailWith(ERROR_INVALID_HANDLE);
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  std::shared_ptr<EventObject> event = FindHandleOf<EventObject>(hEvent);
  if (!event) return win32::FailWith(ERROR_INVALID_HANDLE);
  event->Reset();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  // Ports cannot be waited on: a port's handle gives null here and ends in WAIT_FAILED.
  std::shared_ptr<EventObject> event = FindHandleOf<EventObject>(hHandle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return event->Wait(dwMilliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// Nothing here queues asynchronous procedure calls, so an alertable wait is
// an ordinary wait.
DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL) {
  return WaitForSingleObject(hHandle, dwMilliseconds);
}
