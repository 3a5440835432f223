/*
 * flock ties the lock to the open file description, so duplicates of `fd` share it.
 */
#include "files/FileLock.h"

#include <sys/file.h>

bool TryLockFile(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }
