#include "files/windows/DevicePath.h"

#include <windows.h>

#include <vector>

bool NamesDevice(const std::wstring& path) {
  // Windows turns a device's name into its name in the device space when it
  // makes a path whole; the same rule then decides what an open reaches.
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  std::vector<wchar_t> full(size);
  if (GetFullPathNameW(path.c_str(), size, full.data(), nullptr) == 0) return false;
  const std::wstring whole(full.data());
  return whole.rfind(L"\\\\.\\", 0) == 0;
}
