// The change journal's file: where it is, and appending one line to it so
// that programs on several desks can share one file. The window and
// brennick-ctl both write their changes through it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// How long a line waits for the lock that another writer holds.
const std::chrono::milliseconds JournalLockWait(250);

struct JournalFile {
  std::string path;
  // The default place, in the user's state folder, is made when missing; a
  // file named by BRENNICK_JOURNAL must have its folder already (a shared
  // folder that is not mounted must not become a local one).
  bool makeFolder = false;
  // A writer that found the lock held past the wait already tries it once
  // and goes on, rather than wait again for every line.
  std::chrono::milliseconds lockWait = JournalLockWait;
};

// The file that BRENNICK_JOURNAL names, else journal.jsonl in
// $XDG_STATE_HOME/brennick-console-setup/, else in
// ~/.local/state/brennick-console-setup/; an empty path when none of these
// variables gives a place.
JournalFile FindJournalFile();

// Past this size the journal is renamed to journal.jsonl.1, replacing the
// older one, and a new file is begun.
const size_t JournalRotateBytes = 10 * 1024 * 1024;

// Appends `line` (one whole line, "\n" included) in one write, under an
// exclusive lock, to the file opened for appending: two programs that write
// at once never mix or lose a line. The file must be a regular file; a
// symbolic link in its place is refused. A line that would take the file
// past `rotateBytes` first renames it to PATH.1 and begins a new file, under
// the same lock; the older PATH.1 it replaces is deleted after the lock is
// let go. False with `error` saying why when the line was not
// written; the lock is waited for no longer than the file's lockWait, and
// `locked`, when given, tells whether that wait was why.
bool AppendJournalLine(const JournalFile& file, const std::string& line, std::string* error,
                       size_t rotateBytes = JournalRotateBytes, bool* locked = nullptr);
