// Writing a file whole: the text goes to a new file beside it, which then
// takes the name in one step, so that a reader never finds half a file and a
// failed write leaves the old file as it was. A name that is a symbolic link
// is refused rather than followed, so that no other file is written through
// it; a link put there meanwhile is replaced, never followed.
#pragma once

#include <string>

// False, with `error` saying why, when the file cannot be written; nothing
// is then changed.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error);
