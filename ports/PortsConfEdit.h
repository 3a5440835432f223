// ports.conf edited rather than rewritten: the file may be edited by hand,
// and other programs may add to it, so the Ports dialog changes only the
// lines of the ports whose rows changed and keeps every other line as it
// stands. Pure; the file itself is in PortsConfFile.h.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ports/PortsConf.h"

namespace ports {

// A new name for each COM port that changed (index 0 to 3 for COM1 to
// COM4); an empty name: the port has no line, and is found automatically.
using PortChanges = std::array<std::optional<std::string>, kPortCount>;

// `text` with each changed port's line replaced by "COMn=NAME" in its place
// (keeping a CR LF line end), or dropped for an empty name, or added at the
// end when no line held the port. Later lines that would give a changed
// port a name once its first is gone are dropped too; every other line
// (comments, lines that cannot be used, other ports) stays byte for byte.
// An empty text gets the heading the program writes. Every new name must
// have passed PortNameProblem.
std::string EditPortsConf(const std::string& text, const PortChanges& changes);

}  // namespace ports
