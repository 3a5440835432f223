/*
 * Takes write permission off a folder, tests that by creating a file, and turns to a read-only
 * bind mount if the file could still be made. The destructor undoes both.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool Writable(const std::string& folder) {
  const std::string probe = folder + "/.probe";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) { made_ = Make(); }

ReadOnlyFolder::~ReadOnlyFolder() {
  // Unmounting comes first, since chmod fails on a read-only mount.
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  chmod(folder_.c_str(), 0755);
}

bool ReadOnlyFolder::Fail(const std::string& what) {
  why_ = what + ": " + std::strerror(errno);
  return false;
}

bool ReadOnlyFolder::Make() {
  if (chmod(folder_.c_str(), 0555) != 0) return Fail("chmod " + folder_);
  if (!Writable(folder_)) return true;
  // Root writes through any permission.
  if (unshare(CLONE_NEWNS) != 0) return Fail("unshare");
  // Without this the bind mount below could spread to the namespace the thread came from.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Fail("making the mounts private");
  // Binding the folder onto itself makes it a mount of its own, so the remount affects nothing
  // else.
  if (mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return Fail("bind mount of " + folder_);
  // Set before the remount, so that the destructor also unmounts if that step fails.
  mounted_ = true;
  if (mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    return Fail("read-only remount of " + folder_);
  if (Writable(folder_)) {
    why_ = folder_ + " can still be written";
    return false;
  }
  return true;
}
