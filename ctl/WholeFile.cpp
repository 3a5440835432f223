#include "ctl/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

const int MostNameTries = 100;

bool WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<size_t>(count);
  }
  return true;
}

// A new file beside `target`, hidden, so that the rename stays on one file
// system. O_EXCL never opens what is there already, a link included; the
// mode is that of any new file, as the user's umask has it.
int CreateBeside(const std::filesystem::path& target, std::string* temporary) {
  static std::atomic<unsigned> serial{0};
  std::random_device random;
  for (int attempt = 0; attempt < MostNameTries; ++attempt) {
    *temporary = (target.parent_path() / ("." + target.filename().string() + "." +
                                          std::to_string(getpid()) + "-" +
                                          std::to_string(serial++) + "-" + std::to_string(random())))
                     .string();
    const int fd = open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error) {
  std::string temporary;
  const int fd = CreateBeside(std::filesystem::path(path), &temporary);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  bool done = WriteAll(fd, text) && fsync(fd) == 0;
  int failure = done ? 0 : errno;
  if (close(fd) != 0 && done) {
    done = false;
    failure = errno;
  }
  // rename() replaces a link at `path` itself, never what it points to.
  if (done && rename(temporary.c_str(), path.c_str()) != 0) {
    done = false;
    failure = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    *error = std::strerror(failure != 0 ? failure : EIO);
  }
  return done;
}
