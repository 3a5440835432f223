// Setting files on disk for the window's "Settings" menu: read with a size
// limit, written whole.
#pragma once

#include <string>

// A setting file is a few hundred bytes; a file past this is no setting file
// and is not read.
const unsigned long LongestSettingFile = 1024 * 1024;

// The text of the regular file at `path`; false with `error` (the cause)
// when it cannot be read or is too long.
bool ReadSettingFileText(const std::string& path, std::string* text, std::string* error);

// Writes `text` to a new file beside `path` and renames it into place, so
// that the file is either the old one or the whole new one, and a symbolic
// link at `path` is replaced, never written through. False with `error`.
bool WriteSettingFileText(const std::string& path, const std::string& text, std::string* error);
