#include "platform/win32_posix/HandleTable.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/win32_posix/Errors.h"

namespace win32 {
namespace {

// Well clear of 0 and of INVALID_HANDLE_VALUE; steps of 4 as Windows hands
// them out.
const uintptr_t kFirstHandle = 0x100;
const uintptr_t kHandleStep = 4;

struct HandleTable {
  std::mutex mutex;
  std::map<HANDLE, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = kFirstHandle;
};

// Never destroyed: a thread still inside a call while the process exits must
// not find the table gone.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

std::shared_ptr<KernelObject> TakeHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.objects.find(handle);
  if (found == table.objects.end()) return nullptr;
  std::shared_ptr<KernelObject> object = std::move(found->second);
  table.objects.erase(found);
  return object;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  HANDLE handle = reinterpret_cast<HANDLE>(table.next);
  table.next += kHandleStep;
  table.objects.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.objects.find(handle);
  if (found == table.objects.end()) return nullptr;
  return found->second;
}

}  // namespace win32

BOOL CloseHandle(HANDLE hObject) {
  std::shared_ptr<win32::KernelObject> object = win32::TakeHandle(hObject);
  if (!object) return win32::FailWith(ERROR_INVALID_HANDLE);
  object->OnHandleClosed();
  return TRUE;
}
