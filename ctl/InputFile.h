// Files that brennick-ctl reads: read whole, and only when they are what
// such a file can be.
#pragma once

#include <string>

// Larger than any facility or setting file; a bigger one is a mistake.
const size_t LargestInputFile = 1 << 20;

// The text of the regular file at `path`, up to LargestInputFile bytes. On
// failure, `error` says why ("no such file", "not a regular file", ...).
bool ReadInputFile(const std::string& path, std::string* text, std::string* error);
