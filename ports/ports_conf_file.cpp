#include "ports/ports_conf_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace ports {
namespace {

const char* const kFolder = "brennick-console-setup";
const char* const kFileName = "ports.conf";

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Makes the folder and those above it that are missing; the program's own
// folder is the user's alone.
bool MakeFolder(const std::string& folder, std::string* error) {
  // The search starts at 1 to pass the leading slash. /home/u/.config is made as /home, /home/u
  // and /home/u/.config; the last round finds no slash, and substr then takes the whole path.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = part + ": " + strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat info;
  // mkdir gives EEXIST for a plain file of that name too, so the kind is checked here.
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *error = folder + ": not a folder";
    return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A return of 0 sets no errno, so one is supplied for the caller's message.
      if (written == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

PortsConf WholeFileProblem(const std::string& why) {
  PortsConf conf;
  conf.problems.push_back({0, why});
  return conf;
}

}  // namespace

std::string PortsConfPath() {
  // A relative path in the variable counts as unset, as the base directory rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') {
    return std::string(config) + "/" + kFolder + "/" + kFileName;
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.config/" + kFolder + "/" + kFileName;
  }
  return std::string();
}

PortsConf ReadPortsConf(const std::string& path) {
  if (path.empty()) return PortsConf();
  // Not blocking: a named pipe in the file's place must not hold the
  // program up.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return PortsConf();
    return WholeFileProblem(std::string("cannot be read: ") + strerror(errno));
  }
  struct stat info;
  // The open descriptor is examined, not the path, so the answer holds for the very file that is
  // read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return WholeFileProblem("is not a regular file; none of it is used");
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      // Kept because close() may change errno.
      int error = errno;
      close(fd);
      return WholeFileProblem(std::string("cannot be read: ") + strerror(error));
    }
    if (count == 0) break;
    text.append(buffer, static_cast<size_t>(count));
    // Checked while reading, so a huge file costs at most one buffer beyond the limit; exactly
    // 65536 bytes still pass.
    if (text.size() > kLargestPortsConf) {
      close(fd);
      return WholeFileProblem("is larger than " + std::to_string(kLargestPortsConf) +
                              " bytes; none of it is used");
    }
  }
  close(fd);
  return ParsePortsConf(text);
}

bool WritePortsConf(const std::string& path, const PortNames& names, std::string* error) {
  for (int i = 0; i < kPortCount; ++i) {
    std::string problem = names[i].empty() ? std::string() : PortNameProblem(names[i]);
    if (!problem.empty()) {
      *error = "COM" + std::to_string(i + 1) + ": " + problem;
      return false;
    }
  }
  if (path.empty()) {
    *error = "no folder for ports.conf: neither XDG_CONFIG_HOME nor HOME is set";
    return false;
  }
  if (!MakeFolder(FolderOf(path), error)) return false;
  std::string temporary = path + ".XXXXXX";
  // mkstemp makes a new file of mode 0600 that did not exist before, so
  // nothing that another program put in its place is written through.
  int fd = mkstemp(temporary.data());
  if (fd < 0) {
    *error = FolderOf(path) + ": " + strerror(errno);
    return false;
  }
  // The data is forced to disk before the rename, so that the final name does not come to stand
  // for a file whose contents were lost.
  bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, FormatPortsConf(names)) && fsync(fd) == 0;
  // Taken before close() and unlink() can change it; it counts only when the write has failed.
  int write_error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    write_error = errno;
  }
  // rename() cannot cross file systems, hence the temporary file in the target's own folder.
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    write_error = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    *error = path + ": " + strerror(write_error);
    return false;
  }
  return true;
}

}  // namespace ports
