#include "files/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int OpenForAppending(const std::string& path) {
  // O_NONBLOCK: a FIFO in the file's place fails at once instead of waiting
  // for a reader; the caller refuses it as no regular file anyway.
  const int flags = O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // Read as well, to see how the file ends; a file that we may only write
  // to is written all the same.
  const int fd = open(path.c_str(), O_RDWR | flags, 0666);
  if (fd >= 0 || errno != EACCES) return fd;
  return open(path.c_str(), O_WRONLY | flags, 0666);
}

bool EndsInNewline(int fd, size_t size) {
  char last = '\n';
  if (size > 0 && pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1) return true;
  return last == '\n';
}

bool NamesOpenFile(const std::string& path, int fd) {
  struct stat opened, named;
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

void SetPermissions(int fd, unsigned mode) { fchmod(fd, static_cast<mode_t>(mode & 07777)); }

bool RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }
