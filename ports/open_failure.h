// Why the last open of a port failed, in the words of this system: one
// plain line that names the device and the cause. Not a Windows call; the
// port's opener shows it under the Windows error text.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace ports {

// The line for the last failed CreateFileA on this thread, such as
// "/dev/ttyUSB0: held by another program"; empty after a successful open.
std::string LastOpenFailureDetail();
// The cause alone, without the device: "held by another program".
std::string LastOpenFailureCause();

// The cause of a device that another program has open.
extern const char kHeldByAnotherProgram[];

// Whether a server's words, before it hangs up, turn this client away
// because another client has the port: ser2net says "Port already in use",
// or "Port's device already in use" when another of its ports serves the
// same device, on raw TCP and RFC 2217 alike. The port is then held.
bool IsPortInUseRefusal(const std::string& words);

// Set by the opening code of the platform.
void RecordOpenFailure(const std::string& device, const std::string& cause);
void RecordOpenFailure(const std::string& device, int error_number);
void ClearOpenFailure();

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
