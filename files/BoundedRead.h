// Reading a small file that comes from outside the program (a setting file
// the user names, a facility file, ports.conf) without trusting it: only a
// regular file is read, never through a symbolic link, and only up to a
// size far beyond what such a file holds, so that a FIFO, a device or
// /dev/zero can neither hold the program nor fill its memory. On Windows
// (files/windows/) a reparse point (a symbolic link, a junction) is refused
// as a symbolic link is, and a device's name ("NUL", "COM1") is never
// opened.
#pragma once

#include <cstddef>
#include <string>

// Far beyond any setting or facility file.
const size_t LargestSmallFile = 1 << 20;  // 1 MiB

// Why a file was not read.
enum class ReadRefusal {
  None,
  Missing,         // nothing has the name
  SymbolicLink,    // the name is a symbolic link
  NotRegularFile,  // a folder, a FIFO, a device, a socket
  TooLarge,        // past the size asked for
  SystemError,     // the system's reason is in `error`
};

struct BoundedRead {
  std::string text;
  ReadRefusal refusal = ReadRefusal::None;
  // Why not, in plain words, when it was not read: "not a regular file",
  // "larger than 1 MiB", "it is a symbolic link, which is not followed", or
  // the system's reason ("No such file or directory").
  std::string error;

  bool Read() const { return refusal == ReadRefusal::None; }
};

// The whole text of the regular file at `path`, of at most `largest` bytes.
BoundedRead ReadBoundedFile(const std::string& path, size_t largest = LargestSmallFile);
