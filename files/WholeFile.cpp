#include "files/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/Folders.h"
#include "files/Refusals.h"

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t UmaskedMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Looks at what stands at `path`: false with `error` when the rules refuse
// it; otherwise the permissions the new file takes.
bool MayReplace(const std::string& path, const WholeFileRules& rules, mode_t* mode,
                std::string* error) {
  struct stat existing;
  const bool exists = lstat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) {
    *error = std::strerror(errno);
    return false;
  }
  const bool regular = exists && S_ISREG(existing.st_mode);
  if (exists && !regular && !rules.ownFile) {
    *error = S_ISLNK(existing.st_mode) ? SymbolicLinkRefused : NotRegularFileRefused;
    return false;
  }
  if (rules.permissions)
    *mode = static_cast<mode_t>(*rules.permissions);
  else
    *mode = regular ? existing.st_mode & 07777 : UmaskedMode();
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// The rename itself is kept only once the folder is synced. A file system
// that cannot sync a folder has the file in place all the same, so a
// failure here is no failure of the write.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error,
                    const WholeFileRules& rules) {
  mode_t mode = 0;
  if (!MayReplace(path, rules, &mode, error)) return false;

  // A hidden name of its own in the same folder, so that the rename stays on
  // one file system; mkostemp makes it new, so nothing put in its place is
  // written through.
  const std::string folder = FolderOf(path);
  std::string pattern = folder + "/." + BaseName(path) + ".XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  std::string failure;
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, text) || fsync(fd) != 0)
    failure = std::strerror(errno);
  if (close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
  if (failure.empty() && rename(temporary.data(), path.c_str()) != 0)
    failure = std::strerror(errno);
  if (failure.empty()) {
    SyncFolder(folder);
    return true;
  }
  unlink(temporary.data());
  *error = failure;
  return false;
}
