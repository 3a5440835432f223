// Why the last open of a port failed, in the words of this system: one
// plain line that names the device and the cause. Not a Windows call; the
// port's opener shows it under the Windows error text.
#pragma once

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
void ClearOpenFailure();

}  // namespace ports
