#include "files/AppendFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "files/windows/DevicePath.h"
#include "files/windows/WideText.h"

namespace {

int ErrnoOf(DWORD cause) {
  switch (cause) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

int Failed(DWORD cause) {
  errno = ErrnoOf(cause);
  return -1;
}

bool IdentityOf(HANDLE file, BY_HANDLE_FILE_INFORMATION* information) {
  return GetFileInformationByHandle(file, information) != 0;
}

}  // namespace

int OpenForAppending(const std::string& path) {
  const std::wstring name = WideText(path);
  if (NamesDevice(name)) {
    errno = ENXIO;
    return -1;
  }
  // Others may read, append and rename the file while it is open: the lock,
  // not the sharing, makes the writers take turns. The reparse point
  // itself is opened, never what it leads to, and then refused.
  const HANDLE file = CreateFileW(
      name.c_str(), FILE_APPEND_DATA | FILE_WRITE_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed(GetLastError());
  BY_HANDLE_FILE_INFORMATION information;
  int refusal = 0;
  if (GetFileType(file) != FILE_TYPE_DISK)
    refusal = ENXIO;
  else if (!IdentityOf(file, &information))
    refusal = ErrnoOf(GetLastError());
  else if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    refusal = ELOOP;
  if (refusal != 0) {
    CloseHandle(file);
    errno = refusal;
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    errno = EMFILE;
  }
  return fd;
}

bool EndsInNewline(int fd, size_t size) {
  if (size == 0) return true;
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  const unsigned long long offset = size - 1;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  char last = '\n';
  DWORD read = 0;
  if (!ReadFile(file, &last, 1, &read, &at) || read != 1) return true;
  return last == '\n';
}

bool NamesOpenFile(const std::string& path, int fd) {
  BY_HANDLE_FILE_INFORMATION opened, named;
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE || !IdentityOf(file, &opened)) return false;
  const HANDLE name = CreateFileW(WideText(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (name == INVALID_HANDLE_VALUE) return false;
  const bool known = IdentityOf(name, &named);
  CloseHandle(name);
  // The file's number on its volume, and the moment it was made: both
  // belong to the file, whatever its name. The volume's serial number is
  // not asked of the open file, since Wine gives 0 for a file renamed while
  // open; a journal's name and its open file lie in one folder.
  return known && named.nFileIndexHigh == opened.nFileIndexHigh &&
         named.nFileIndexLow == opened.nFileIndexLow &&
         CompareFileTime(&named.ftCreationTime, &opened.ftCreationTime) == 0;
}

void SetPermissions(int, unsigned) {}

bool RenameFile(const std::string& from, const std::string& to) {
  if (MoveFileExW(WideText(from).c_str(), WideText(to).c_str(), 0)) return true;
  errno = ErrnoOf(GetLastError());
  return false;
}

bool RemoveFile(const std::string& path) {
  if (DeleteFileW(WideText(path).c_str())) return true;
  errno = ErrnoOf(GetLastError());
  return false;
}
