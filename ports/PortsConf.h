// ports.conf's text: the device the engineer chose for each of COM1 to COM4
// in the Ports dialog, one "COMn=NAME" line each. NAME is a device path or a
// network port's name. Pure; the file itself is in ports_conf_file.h.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ports/PortDiscovery.h"

namespace ports {

// The name for COM1 to COM4 (index 0 to 3); empty where the file has none.
using PortNames = std::array<std::string, kPortCount>;

// A line that was skipped, and why. Line 0 stands for the file as a whole.
struct PortsConfProblem {
  int line = 0;
  std::string why;
};

struct PortsConf {
  PortNames names;
  std::vector<PortsConfProblem> problems;
};

// The longest name a line may give.
const size_t kLongestPortName = 1023;

// Why `name` cannot stand for a COM port, or empty when it can: an absolute
// device path or a well-formed "tcp:HOST:PORT" / "rfc2217:HOST:PORT", with
// no control character and not too long.
std::string PortNameProblem(const std::string& name);

// The lines of a ports.conf. Blank lines and lines starting with "#" are
// passed over; blanks around the name and around "=" do not count. A line
// that cannot be read is skipped with its problem, and the others still
// count; when a COM is given twice the first line holds.
PortsConf ParsePortsConf(const std::string& text);

// The comment that a file the program writes begins with.
inline constexpr char kPortsConfHeading[] =
    "# The devices of COM1 to COM4, as chosen in Brennick Console Setup's Ports dialog:\n"
    "# COMn=DEVICE-PATH, COMn=tcp:HOST:PORT or COMn=rfc2217:HOST:PORT.\n";

// The file's text for `names`: a comment, then a line for each COM with a
// name. Every name must have passed PortNameProblem.
std::string FormatPortsConf(const PortNames& names);

// "COMn=NAME", without its line end.
std::string PortsConfLine(int number, const std::string& name);

// The COM port (1 to 4) to which a line of the file gives a name that
// counts, else 0: the first such line of a COM holds, as ParsePortsConf
// reads it.
int PortNamedOn(const std::string& line);

// One line for the terminal: "PATH: line N: why" ("PATH: why" for line 0).
std::string DescribePortsConfProblem(const std::string& path, const PortsConfProblem& problem);

}  // namespace ports
