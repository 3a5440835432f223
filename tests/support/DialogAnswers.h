// The engineer's answers to the modal dialogs that the window opens, given
// in order while the handler that opened them waits: a file dialog gets a
// file or is cancelled, a message window its OK or Cancel. What each dialog
// said is kept for the test to read.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct DialogAnswer {
  // A file dialog: the file to choose; empty: Cancel.
  std::string file;
  // A message window: OK, or Cancel.
  bool ok = true;
};

struct SeenDialog {
  std::string title;
  bool fileDialog = false;
  // A message window's texts and rows, one line each, the cells of a row
  // joined by tabs; a file dialog's folder.
  std::vector<std::string> lines;
};

class DialogAnswers {
 public:
  DialogAnswers();
  ~DialogAnswers();
  // Answers the next dialog that opens.
  void Add(DialogAnswer answer);
  const std::vector<SeenDialog>& Seen() const;
  // Answers still waiting for their dialog.
  size_t Unused() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
