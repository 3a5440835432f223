#include "files/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/Refusals.h"

namespace {

BoundedRead Refused(ReadRefusal refusal, const std::string& error) {
  BoundedRead read;
  read.refusal = refusal;
  read.error = error;
  return read;
}

BoundedRead SystemRefusal(int errorNumber) {
  if (errorNumber == ENOENT) return Refused(ReadRefusal::Missing, std::strerror(errorNumber));
  // With O_NOFOLLOW the open says ELOOP for a link in the file's place; a
  // socket cannot be opened at all.
  if (errorNumber == ELOOP) return Refused(ReadRefusal::SymbolicLink, SymbolicLinkRefused);
  if (errorNumber == ENXIO) return Refused(ReadRefusal::NotRegularFile, NotRegularFileRefused);
  return Refused(ReadRefusal::SystemError, std::strerror(errorNumber));
}

BoundedRead RefusalByType(mode_t mode) {
  if (S_ISLNK(mode)) return Refused(ReadRefusal::SymbolicLink, SymbolicLinkRefused);
  return Refused(ReadRefusal::NotRegularFile, NotRegularFileRefused);
}

// Reads to the end, or until more than `largest` bytes have come: a file may
// grow after its size was looked at.
BoundedRead ReadAll(int fd, size_t largest) {
  BoundedRead read;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SystemRefusal(errno);
    if (got == 0) return read;
    read.text.append(buffer, static_cast<size_t>(got));
    if (read.text.size() > largest)
      return Refused(ReadRefusal::TooLarge, "larger than " + SizeInWords(largest));
  }
}

}  // namespace

BoundedRead ReadBoundedFile(const std::string& path, size_t largest) {
  // A device is not even opened when the name shows one: opening some has
  // effects of its own. The name is asked first only for that; what counts
  // is asked of what was opened.
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return SystemRefusal(errno);
  if (!S_ISREG(status.st_mode)) return RefusalByType(status.st_mode);
  // Not waiting, so that a FIFO put in the file's place meanwhile cannot
  // hold the open; never through a link put there meanwhile.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return SystemRefusal(errno);
  BoundedRead read;
  if (fstat(fd, &status) != 0)
    read = SystemRefusal(errno);
  else if (!S_ISREG(status.st_mode))
    read = RefusalByType(status.st_mode);
  else if (static_cast<unsigned long long>(status.st_size) > largest)
    read = Refused(ReadRefusal::TooLarge, "larger than " + SizeInWords(largest));
  else
    read = ReadAll(fd, largest);
  close(fd);
  return read;
}
