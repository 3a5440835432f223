// The Ports dialog: one row for each of COM1 to COM4, each choosing what the
// port opens (found automatically, a serial device of the machine's, or a
// network port), with a Test button that tries the row's port on its own.
// OK keeps the choices in ports.conf; Cancel changes nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/vcl.h"

// What the dialog knows beside its controls: each row's list, its test
// under way, and the port that the window has open.
struct PortsDialogState;

const int PortRows = 4;

class TPortsDialog : public TForm {
 public:
  explicit TPortsDialog(TComponent* Owner);
  ~TPortsDialog() override;

  // Components, by row: index 0 is COM1.
  TLabel* PortLabel[PortRows];
  TComboBox* Choice[PortRows];
  TLabel* HostLabel[PortRows];
  TEdit* Host[PortRows];
  TLabel* PortNumberLabel[PortRows];
  TEdit* PortNumber[PortRows];
  TButton* Test[PortRows];
  TEdit* Result[PortRows];
  TLabel* Note[PortRows];
  TLabel* FileLabel;
  TButton* OKButton;
  TButton* CancelButton;
  TTimer* TestTimer;

  // Event handlers, bound by name in the layout.
  void ChoiceChange(TObject* Sender);
  void TestClick(TObject* Sender);
  void OKButtonClick(TObject* Sender);
  void TestTimerTimer(TObject* Sender);

  // Fills the rows from the port map and the machine's devices now.
  // `openDevice` is the device of the link in use, empty when none is open;
  // Test never opens it.
  void LoadRows(const std::string& openDevice);

 private:
  void BuildLayout();
  int RowOf(TObject* sender) const;
  std::string RowName(int row) const;
  void ShowRowKind(int row);

  std::unique_ptr<PortsDialogState> State;
};
