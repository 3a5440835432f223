// A file that several programs append lines to, each in turn under the file
// lock (files/FileLock.h), such as the change journal or a monitor's log:
// opened for appending without following a symbolic link (on Windows a
// reparse point) and without waiting on a FIFO, and renamed while others
// hold it open.
#pragma once

#include <cstddef>
#include <string>

// Opens `path` for appending, made when missing (with mode 0666 under the
// umask; on Windows with its folder's access rules). -1 with errno when it
// cannot be: ELOOP for a symbolic link, ENXIO for a FIFO or socket that no
// program holds open or, on Windows, a device's name, ENOENT when its folder
// is missing.
int OpenForAppending(const std::string& path);

// Whether the file open as `fd`, `size` bytes long, ends in a newline; an
// empty file does, and so does one that was opened for writing only.
bool EndsInNewline(int fd, size_t size);

// Whether `path` still names the file open as `fd`: no other program has
// renamed it away meanwhile.
bool NamesOpenFile(const std::string& path, int fd);

// Gives the file open as `fd` the permissions of `mode` (on Windows the
// access rules come from the folder, as they came for the file it follows).
void SetPermissions(int fd, unsigned mode);

// Renames `from` to `to`, which must not exist; false with errno.
bool RenameFile(const std::string& from, const std::string& to);

// Removes the file; false with errno.
bool RemoveFile(const std::string& path);
