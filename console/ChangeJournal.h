// The window's changes in the change journal: one line for each setting
// changed, each trim, each in-hand write and each line typed in the terminal
// view, written once its commands have gone out, with the bytes the port
// took whole. The lines are written by a queue of their own: a journal that
// is locked or slow never holds the window.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

// What the journal says of a change besides its bytes.
struct ChangeNote {
  std::string setting;
  std::optional<std::string> oldValue;
  std::optional<std::string> newValue;
};

// A change on its way to the console: its commands end one by one, some
// perhaps later, as the line takes them. Once the last has ended the change
// is noted, with the bytes of the commands that the port took whole; a
// change none of whose commands went out whole is no change. The port and
// its device are those open when the change was made.
class SentChange {
 public:
  SentChange(ChangeNote note, size_t commands);
  void CommandEnded(const std::string& command, bool whole);

 private:
  ChangeNote Note;
  std::string Port;
  std::string Device;
  size_t Left;
  std::string Sent;
};

// Waits until every line noted so far is in the journal, or `limit` has
// passed; at close, and for whoever reads the journal next.
bool FlushChangeJournal(std::chrono::milliseconds limit);
