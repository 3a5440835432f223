// Reading a file that a user names, such as a setting or facility file,
// without trusting it: only a regular file is read, and only up to a size
// far beyond any real one, so that a FIFO, a device or /dev/zero can neither
// hold the program nor fill its memory.
#pragma once

#include <cstddef>
#include <string>

const size_t LargestSmallFile = 1 << 20;  // 1 MiB

// The whole text of the regular file at `path`. False, with `error` saying
// why ("not a regular file", "larger than 1 MiB", or the system's reason),
// for anything else.
bool ReadSmallFile(const std::string& path, std::string* text, std::string* error);
