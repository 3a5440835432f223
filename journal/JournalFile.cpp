#include "journal/JournalFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "files/AppendFile.h"
#include "files/FileLock.h"
#include "files/Folders.h"

namespace {

const char JournalName[] = "journal.jsonl";
const std::chrono::microseconds LockRetryInterval(500);
// A file renamed away between our open and our lock is opened again; a
// journal rotated this often in a row is not being written normally.
const int OpenAttempts = 5;

std::string Cause(int error_number) { return std::strerror(error_number); }

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A last line left without its end (a writer that crashed, a hand edit)
// would swallow the next one: that one then starts on a line of its own.
std::string OnALineOfItsOwn(int fd, size_t size, const std::string& line) {
  return EndsInNewline(fd, size) ? line : "\n" + line;
}

// Set when the lock was not had in time: another program holds it.
bool LockWithDeadline(int fd, std::chrono::milliseconds wait, std::string* error, bool* locked) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!TryLockFile(fd)) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      *error = "cannot be locked: " + Cause(errno);
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      *error = "stays locked by another program";
      *locked = true;
      return false;
    }
    std::this_thread::sleep_for(LockRetryInterval);
  }
  return true;
}

bool IsRegularFile(int fd, struct stat* status, std::string* error) {
  if (fstat(fd, status) != 0) {
    *error = "cannot be examined: " + Cause(errno);
    return false;
  }
  if (!S_ISREG(status->st_mode)) {
    *error = "is not a regular file";
    return false;
  }
  return true;
}

// Renames the full journal to PATH.1 and opens a new one in its place,
// locked before the old one's lock goes, with the old one's permissions so
// that a shared journal stays writable for every desk. The older PATH.1 is
// only renamed aside here, to `discarded`: deleting 10 MiB can take
// milliseconds, and is done once no other writer waits for the lock.
bool Rotate(const JournalFile& file, const struct stat& old, Descriptor* fd, std::string* discarded,
            std::string* error, bool* locked) {
  const std::string& path = file.path;
  const std::string older = path + ".1";
  const std::string aside = older + ".discarded-" + std::to_string(getpid());
  const bool hadOlder = RenameFile(older, aside);
  if (!RenameFile(path, older)) {
    *error = "cannot be renamed to " + older + ": " + Cause(errno);
    if (hadOlder) RenameFile(aside, older);
    return false;
  }
  if (hadOlder) *discarded = aside;
  Descriptor fresh(OpenForAppending(path));
  if (fresh.Get() < 0) {
    *error = "cannot be begun again: " + Cause(errno);
    return false;
  }
  struct stat status;
  if (!IsRegularFile(fresh.Get(), &status, error) ||
      !LockWithDeadline(fresh.Get(), file.lockWait, error, locked))
    return false;
  if (status.st_size == 0) SetPermissions(fresh.Get(), old.st_mode);
  // Closing the old file lets its waiting writers find the new one.
  fd->Reset(fresh.Release());
  return true;
}

// Writes the line at the end of the locked file; a part of a line is taken
// back, for it would spoil the line that follows it.
bool WriteWhole(int fd, size_t size, const std::string& line, std::string* error) {
  const ssize_t written = write(fd, line.data(), line.size());
  if (written >= 0 && static_cast<size_t>(written) == line.size()) return true;
  const int cause = errno;
  if (written > 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) {
    *error = "took only part of a line, which stays: " + Cause(errno);
    return false;
  }
  *error = written < 0 ? "cannot be written: " + Cause(cause)
                       : "took only part of a line (the disk may be full)";
  return false;
}

}  // namespace

JournalFile FindJournalFile() {
  const std::string named = EnvironmentValue("BRENNICK_JOURNAL");
  if (!named.empty()) return {named, false};
  const std::string state = StateFolder();
  return {state.empty() ? state : InFolder(state, JournalName), true};
}

bool AppendJournalLine(const JournalFile& file, const std::string& line, std::string* error,
                       size_t rotateBytes, bool* locked) {
  bool lockedHere = false;
  if (locked == nullptr) locked = &lockedHere;
  *locked = false;
  const std::string& path = file.path;
  if (path.empty()) {
    *error = "has no place: neither BRENNICK_JOURNAL, XDG_STATE_HOME nor HOME is set";
    return false;
  }
  bool madeFolder = false;
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    Descriptor fd(OpenForAppending(path));
    if (fd.Get() < 0 && errno == ENOENT && file.makeFolder && !madeFolder) {
      madeFolder = true;
      std::string cause;
      if (!MakeFolderChain(FolderOf(path), &cause)) {
        *error = "its folder cannot be made: " + cause;
        return false;
      }
      --attempt;
      continue;
    }
    if (fd.Get() < 0) {
      // ENXIO: a FIFO or socket with no one at the other end.
      if (errno == ELOOP)
        *error = "is a symbolic link";
      else if (errno == ENXIO)
        *error = "is not a regular file";
      else
        *error = "cannot be opened: " + Cause(errno);
      return false;
    }
    struct stat status;
    if (!IsRegularFile(fd.Get(), &status, error) ||
        !LockWithDeadline(fd.Get(), file.lockWait, error, locked))
      return false;
    if (!NamesOpenFile(path, fd.Get())) continue;
    if (!IsRegularFile(fd.Get(), &status, error)) return false;
    size_t size = static_cast<size_t>(status.st_size);
    std::string discarded;
    if (size > 0 && size + line.size() > rotateBytes) {
      if (!Rotate(file, status, &fd, &discarded, error, locked) ||
          !IsRegularFile(fd.Get(), &status, error)) {
        if (!discarded.empty()) RemoveFile(discarded);
        return false;
      }
      size = static_cast<size_t>(status.st_size);
    }
    const bool written = WriteWhole(fd.Get(), size, OnALineOfItsOwn(fd.Get(), size, line), error);
    fd.Reset();  // unlocks
    if (!discarded.empty()) RemoveFile(discarded);
    return written;
  }
  *error = "keeps being renamed away by another program";
  return false;
}
