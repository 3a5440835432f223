// Writing a file whole: the text goes to a new file beside it, which is
// synced and then takes the name in one step, so that a reader never finds
// half a file, a crash leaves the old file or the new one, and a failed
// write leaves the old file as it was. Nothing is ever written through a
// symbolic link. On Windows (files/windows/) a reparse point stands where
// Linux has a symbolic link, the new file is flushed and takes the name with
// MoveFileExW, write-through, and the file takes its folder's access rules:
// `permissions` are Linux's alone.
#pragma once

#include <optional>
#include <string>

struct WholeFileRules {
  // The file's permission bits. Without them, those of the file it
  // replaces, or what a new file gets under the umask.
  std::optional<unsigned> permissions;
  // A file the user names may be a symbolic link, a FIFO or a device that
  // is meant to lead elsewhere: it is refused, and only a regular file is
  // replaced. The program's own file in its own folder replaces whatever
  // stands in its place (but a folder), never writing through it.
  bool ownFile = false;
};

// False, with `error` saying why ("it is a symbolic link, which is not
// followed", "not a regular file", or the system's reason), when the file
// cannot be written; nothing is then changed.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error,
                    const WholeFileRules& rules = {});
