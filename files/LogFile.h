// Opening a file that a program writes a line at a time (a log): never
// through a symbolic link, never waiting on a FIFO that has no reader, and
// never emptying what is no regular file.
#pragma once

#include <string>

struct LogFileRules {
  // Begin the log afresh: a regular file is emptied. Else it is appended to.
  bool empty = false;
  // Only a regular file is taken. Else a device or a FIFO that has a reader
  // is written as it stands (/dev/null, a pipe to a viewer).
  bool regularOnly = true;
};

// The open descriptor, whose writes wait as usual; -1 with `error` saying
// why ("it is a symbolic link, which is not followed", "not a regular
// file", or the system's reason).
int OpenLogFile(const std::string& path, const LogFileRules& rules, std::string* error);
