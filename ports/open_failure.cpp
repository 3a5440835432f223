/*
 * Turns the failure of a port's open into one line for the user and keeps it until the next record
 * or clear. Recording with an errno goes through DeviceGroup and OpenFailureCause to the overload
 * that takes words, which joins device and cause.
 */
#include "ports/open_failure.h"

#include <grp.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace ports {
namespace {

// One per thread, so the line must be read on the thread whose open failed.
thread_local std::string last_detail;

}  // namespace

std::string LastOpenFailureDetail() { return last_detail; }

void RecordOpenFailure(const std::string& device, const std::string& cause) {
  last_detail = device + ": " + cause;
}

void RecordOpenFailure(const std::string& device, int error_number) {
  RecordOpenFailure(device, OpenFailureCause(error_number, DeviceGroup(device)));
}

void ClearOpenFailure() { last_detail.clear(); }

std::string OpenFailureCause(int error_number, const std::string& group) {
  switch (error_number) {
    case EACCES:
    case EPERM:
      return "permission denied; add the user to the group " + group + " and log in again";
    // flock() with LOCK_NB gives EWOULDBLOCK when the lock is taken.
    case EBUSY:
    case EWOULDBLOCK:
      return "held by another program";
    case ENOENT:
    case ENODEV:
      return "no such device";
    case ENXIO:
      return "no device stands behind this node";
    case ENOTDIR:
      return "no such device (a part of the path is no folder)";
    case EISDIR:
      return "a folder, not a device";
    default:
      return std::strerror(error_number);
  }
}

std::string DeviceGroup(const std::string& device) {
  struct stat node;
  // Both bits are needed: mode 0660 can name the device's own group, while 0640 falls back to
  // dialout, as does group 0.
  if (stat(device.c_str(), &node) == 0 && node.st_gid != 0 &&
      (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
    char buffer[4096];
    struct group entry;
    struct group* found = nullptr;
    if (getgrgid_r(node.st_gid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
      return found->gr_name;
    }
  }
  return "dialout";
}

}  // namespace ports
