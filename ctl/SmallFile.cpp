#include "ctl/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const char TooLarge[] = "larger than 1 MiB";

// Reads to the end, or until more than LargestSmallFile bytes have come: the
// file may have grown since its size was looked at.
bool ReadToEnd(int fd, std::string* text, std::string* error) {
  char buffer[64 * 1024];
  text->clear();
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    text->append(buffer, static_cast<size_t>(got));
    if (text->size() > LargestSmallFile) {
      *error = TooLarge;
      return false;
    }
  }
}

}  // namespace

bool ReadSmallFile(const std::string& path, std::string* text, std::string* error) {
  // Opened without waiting, so that a FIFO without a writer cannot hold the
  // open; what it is, is asked of what was opened.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat status;
  bool read = false;
  if (fstat(fd, &status) != 0)
    *error = std::strerror(errno);
  else if (!S_ISREG(status.st_mode))
    *error = "not a regular file";
  else if (static_cast<unsigned long long>(status.st_size) > LargestSmallFile)
    *error = TooLarge;
  else
    read = ReadToEnd(fd, text, error);
  close(fd);
  return read;
}
