// ports.conf as a file in the user's configuration folder: where it is, read
// with a limit on its size, written whole.
#pragma once

#include <string>

#include "ports/PortsConf.h"
#include "ports/PortsConfEdit.h"

namespace ports {

// The largest file that is read.
const size_t kLargestPortsConf = 64 * 1024;

// $XDG_CONFIG_HOME/brennick-console-setup/ports.conf, else
// $HOME/.config/brennick-console-setup/ports.conf; empty when neither is set.
// On Windows %APPDATA%\Brennick Console Setup\ports.conf, empty without
// APPDATA.
std::string PortsConfPath();

// The file read and parsed. A missing file is an empty one; a file that
// cannot be read, is no regular file (a symbolic link is not followed) or
// is too large gives no names and one problem for line 0.
PortsConf ReadPortsConf(const std::string& path);

// Gives each port in `changes` its line (EditPortsConf), in the file as it
// stands now: what was edited by hand or added by another program since it
// was last read is kept. A file that none of is used (a symbolic link, no
// regular file, too large) is replaced by one of the changed ports' lines;
// a file that cannot be read is left alone, with `error` saying why.
// Writes the file whole: a temporary file beside it, mode 0600, renamed over
// the old one, so a reader finds the old file or the new one and never a
// part. A symbolic link in the file's place is replaced, never followed.
// Makes the folder when it is missing. False with `error` saying why; the
// old file is then left as it was. Written on POSIX only so far: the
// Windows build reads the file and writes none.
bool UpdatePortsConf(const std::string& path, const PortChanges& changes, std::string* error);

// Every port's line set to its name in `names` (no line for an empty name).
bool WritePortsConf(const std::string& path, const PortNames& names, std::string* error);

}  // namespace ports
