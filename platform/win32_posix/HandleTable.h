// The table that turns handles into the objects behind them.
#pragma once

#include <memory>

#include "platform/win32_posix/win32.h"

namespace win32 {

// Anything a handle can stand for: a port or an event.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Runs once, when CloseHandle takes the object's handle out of the table.
  // Calls that found the object before then may still be using it.
  virtual void OnHandleClosed() {}
};

// Gives the object a new handle. Handle values come from one counter and are
// never handed out twice, so a stale handle can only ever fail.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null for a handle that is not open. The
// shared pointer keeps the object alive while the caller uses it, even if
// another thread closes the handle meanwhile.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);

template <class Object>
std::shared_ptr<Object> FindHandleOf(HANDLE handle) {
  return std::dynamic_pointer_cast<Object>(FindHandle(handle));
}

}  // namespace win32
