/*
 * Opens and closes a raw pseudo-terminal pair and keeps a symbolic link that gives it a stable
 * name. Open() closes whatever was open before and undoes a half-finished start on failure. The
 * link functions are separate from the class, so the caller has to pair them with Open() and
 * Close().
 */
#include "sim/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

// Reads errno, so it has to run before any cleanup call that could change it; Open() therefore
// fills in the error before Close().
std::string Why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool MakeRaw(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  cfmakeraw(&settings);
  // With both at zero, a read returns at once with whatever is there, even nothing.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

std::string ReadLink(const std::string& link) {
  char target[PATH_MAX];
  const ssize_t size = readlink(link.c_str(), target, sizeof target - 1);
  if (size < 0) return "";
  // readlink() adds no terminating NUL, so the length has to come from its result.
  return std::string(target, static_cast<std::size_t>(size));
}

}  // namespace

PseudoTerminal::~PseudoTerminal() { Close(); }

bool PseudoTerminal::Open(std::string* error) {
  Close();
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) {
    *error = Why("posix_openpt");
    return false;
  }
  char path[128];
  // The slave must be granted and unlocked before it can be opened by its path below.
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
      ptsname_r(master_, path, sizeof path) != 0) {
    *error = Why("preparing the pseudo-terminal");
    Close();
    return false;
  }
  slave_path_ = path;
  held_slave_ = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (held_slave_ < 0) {
    *error = Why("opening the slave");
    Close();
    return false;
  }
  if (!MakeRaw(master_) || !MakeRaw(held_slave_)) {
    *error = Why("raw mode");
    Close();
    return false;
  }
  return true;
}

void PseudoTerminal::Close() {
  if (held_slave_ >= 0) close(held_slave_);
  if (master_ >= 0) close(master_);
  held_slave_ = -1;
  master_ = -1;
  slave_path_.clear();
}

bool PointLink(const std::string& link, const std::string& target, std::string* error) {
  struct stat existing {};
  // lstat() looks at the link itself, so a link whose target is gone still counts as a link and
  // can be replaced.
  if (lstat(link.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
    *error = link + " exists and is not a symbolic link";
    return false;
  }
  // A new link under a temporary name, renamed over the old one, so that the
  // link never goes missing or half-made for someone opening it meanwhile.
  const std::string temporary = link + ".new" + std::to_string(getpid());
  // A leftover under this name would make symlink() fail.
  unlink(temporary.c_str());
  if (symlink(target.c_str(), temporary.c_str()) != 0) {
    *error = Why(("linking " + link).c_str());
    return false;
  }
  if (rename(temporary.c_str(), link.c_str()) != 0) {
    *error = Why(("linking " + link).c_str());
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// A link that has since been pointed elsewhere stays. Close() clears slave_path_, so the caller
// must use or copy that path before closing.
void RemoveLinkTo(const std::string& link, const std::string& target) {
  if (!link.empty() && !target.empty() && ReadLink(link) == target) unlink(link.c_str());
}

}  // namespace sim
