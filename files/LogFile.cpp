#include "files/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/Refusals.h"

namespace {

int Refuse(int fd, const std::string& why, std::string* error) {
  if (fd >= 0) close(fd);
  *error = why;
  return -1;
}

}  // namespace

int OpenLogFile(const std::string& path, const LogFileRules& rules, std::string* error) {
  // O_NONBLOCK: a FIFO without a reader fails the open at once (ENXIO)
  // rather than holding it. What was opened is looked at, not the name,
  // which another program could change in between; so the file is emptied
  // only once it is known to be a regular one.
  const int fd =
      open(path.c_str(),
           O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0 && errno == ELOOP) return Refuse(fd, SymbolicLinkRefused, error);
  if (fd < 0 && errno == ENXIO) return Refuse(fd, NotRegularFileRefused, error);
  if (fd < 0) return Refuse(fd, std::strerror(errno), error);
  struct stat status;
  if (fstat(fd, &status) != 0) return Refuse(fd, std::strerror(errno), error);
  const bool regular = S_ISREG(status.st_mode);
  if (!regular && rules.regularOnly) return Refuse(fd, NotRegularFileRefused, error);
  if (regular && rules.empty && ftruncate(fd, 0) != 0)
    return Refuse(fd, std::strerror(errno), error);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return Refuse(fd, std::strerror(errno), error);
  return fd;
}
