#include "ctl/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions the file would have if it were written in place: those of
// the file it replaces, or those a new file gets under the umask.
mode_t ModeFor(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Refuses what is at `path` unless it is missing or a regular file.
bool MayReplace(const std::string& path, struct stat* existing, bool* exists,
                std::string* error) {
  *exists = lstat(path.c_str(), existing) == 0;
  if (!*exists) {
    if (errno == ENOENT) return true;
    *error = std::strerror(errno);
    return false;
  }
  if (S_ISLNK(existing->st_mode)) {
    *error = "it is a symbolic link, which is not followed";
    return false;
  }
  if (!S_ISREG(existing->st_mode)) {
    *error = "not a regular file";
    return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error) {
  struct stat existing;
  bool exists = false;
  if (!MayReplace(path, &existing, &exists, error)) return false;

  // A hidden name of its own in the same folder, so that the rename stays on
  // one file system.
  std::string pattern = Folder(path) + "/." + BaseName(path) + ".XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  std::string failure;
  if (fchmod(fd, ModeFor(exists ? &existing : nullptr)) != 0 || !WriteAll(fd, text) ||
      fsync(fd) != 0)
    failure = std::strerror(errno);
  if (close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
  if (failure.empty() && rename(temporary.data(), path.c_str()) != 0)
    failure = std::strerror(errno);
  if (failure.empty()) return true;
  unlink(temporary.data());
  *error = failure;
  return false;
}
