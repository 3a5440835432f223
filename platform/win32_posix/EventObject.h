// Event objects: the signals that overlapped I/O completes on.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/win32_posix/HandleTable.h"

namespace win32 {

class EventObject : public KernelObject {
 public:
  EventObject(bool manual_reset, bool initially_signalled);

  void Set();
  void Reset();

  // Waits until the event is signalled or the time is up; true when it was
  // signalled. A satisfied wait on an auto-reset event resets it, so one
  // Set releases exactly one wait.
  bool Wait(DWORD milliseconds);

 private:
  std::mutex mutex_;
  std::condition_variable signalled_changed_;
  const bool manual_reset_;
  bool signalled_;
};

}  // namespace win32
