/*
 * Turns the errno of a failed open into a readable cause and records it for the device. The group
 * is looked up first, whatever the errno, though only the permission cause uses it; that lookup
 * falls back to a fixed name, so the hint always has one.
 */
#include "ports/ErrnoCauses.h"

#include <grp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "ports/OpenFailure.h"

namespace ports {

void RecordOpenFailure(const std::string& device, int error_number) {
  RecordOpenFailure(device, OpenFailureCause(error_number, DeviceGroup(device)));
}

std::string OpenFailureCause(int error_number, const std::string& group) {
  switch (error_number) {
    case EACCES:
    case EPERM:
      return "permission denied; add the user to the group " + group + " and log in again";
    case EBUSY:
    case EWOULDBLOCK:
      return kHeldByAnotherProgram;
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

std::optional<std::string> GroupName(gid_t gid, size_t first_buffer) {
  // The entry holds every member's name, so a large group outgrows any
  // fixed buffer; ERANGE asks for a larger one. Past the cap the name stays
  // unknown rather than the memory unbounded.
  const size_t kLargestBuffer = size_t(1) << 20;
  // At least one byte, since doubling a size of zero would never grow it.
  std::vector<char> buffer(std::max<size_t>(first_buffer, 1));
  for (;;) {
    struct group entry;
    struct group* found = nullptr;
    int error = getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found);
    if (error == 0) {
      // Success without an entry means that no group has this id.
      if (found == nullptr) return std::nullopt;
      return std::string(found->gr_name);
    }
    if (error == EINTR) continue;
    // The error is the call's return value, not errno. From 4096 bytes, eight doublings reach the
    // cap of 1048576, which is still tried once before giving up.
    if (error != ERANGE || buffer.size() >= kLargestBuffer) return std::nullopt;
    buffer.resize(std::min(buffer.size() * 2, kLargestBuffer));
  }
}

std::string DeviceGroup(const std::string& device) {
  struct stat node;
  // Group 0 is passed over, and both bits are required: mode 0660 qualifies, 0640 does not.
  if (stat(device.c_str(), &node) == 0 && node.st_gid != 0 &&
      (node.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
    if (std::optional<std::string> name = GroupName(node.st_gid)) return *name;
  }
  return "dialout";
}

}  // namespace ports
