// Files that brennick-ctl writes are written whole: a reader finds the old
// file or the new one, never half of one, and a link at the path is
// replaced, never followed.
#pragma once

#include <string>

// Writes `text` to a new file beside `path` and renames it to `path`. On
// failure nothing is left behind and `error` says why.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error);
