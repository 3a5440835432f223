#include "files/FileLock.h"

#include <io.h>
#include <windows.h>

#include <cerrno>

bool TryLockFile(int fd) {
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  // A byte near the largest size a file could have: no line is ever written
  // there, so the lock keeps out only the writers that ask for it.
  OVERLAPPED place = {};
  place.Offset = MAXDWORD - 1;
  place.OffsetHigh = 0x7FFFFFFF;
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place))
    return true;
  const DWORD cause = GetLastError();
  errno = cause == ERROR_LOCK_VIOLATION || cause == ERROR_IO_PENDING ? EWOULDBLOCK : EACCES;
  return false;
}
