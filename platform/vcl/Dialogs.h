// The standard dialogs: choosing a file to open or to save, and a plain
// message window that can show rows of a table. Each is modal and opens
// only when the program's code asks for it.
#pragma once

#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

enum TMsgDlgButtons { mbOK, mbOKCancel };

// The file dialog for a file to read. FileName, InitialDir and the file
// chosen are the file system's own names, byte for byte.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;

  String Title;
  // The folder the dialog opens in; empty: the working directory.
  String InitialDir;
  // Given: the file named at first. After Execute: the file chosen, with
  // its folder.
  String FileName;
  // "Setting files (*.conf)|*.conf|All files (*)|*": pairs of a name and
  // its patterns ("*.a;*.b").
  String Filter;
  // Added to a name typed without one ("conf").
  String DefaultExt;

  // Shows the dialog; true when a file was chosen.
  bool Execute();

 protected:
  // The save dialog names a file that need not exist, and asks before one
  // that does is replaced.
  virtual bool ForSaving() const { return false; }
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  bool ForSaving() const override { return true; }
};

// A plain modal window of the program's: a message, the rows of a table
// under their headings when there are rows, a question below them, and OK
// or OK and Cancel. Ctrl+C copies all it says as text, the rows a line
// each with tabs between their cells, as the system's message boxes do.
class TListDialog : public TComponent {
 public:
  explicit TListDialog(TComponent* AOwner);
  ~TListDialog() override;

  String Caption;
  String Text;
  // The headings; none: the table shows no heading row.
  std::vector<String> Columns;
  std::vector<std::vector<String>> Rows;
  String Question;
  TMsgDlgButtons Buttons = mbOK;

  // mrOk or mrCancel (also when the window is closed by its close box).
  int ShowModal();
};
