// Why an open of a device failed, from its errno: the causes in plain words,
// and the group to join when permission was refused.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace ports {

// Records the failure (see open_failure.h) with the cause of its errno.
void RecordOpenFailure(const std::string& device, int error_number);

// The cause for an errno of an open. `group` names the group that may use
// the device, for the hint after a refused permission.
std::string OpenFailureCause(int error_number, const std::string& group);

// The group a user must belong to in order to open the device: the
// device's own group when it grants that group reading and writing,
// otherwise "dialout", which owns the serial ports on Debian.
std::string DeviceGroup(const std::string& device);

// The name of group `gid`; nothing when there is no such group. The first
// try reads the group's entry into `first_buffer` bytes, and larger ones
// follow while the entry does not fit.
std::optional<std::string> GroupName(gid_t gid, size_t first_buffer = 4096);

}  // namespace ports
