// The Ports dialog's form: one row for each of COM1 to COM4, each choosing
// what the port opens (found automatically, a serial device of the
// machine's, or a network port), with a Test button that tries the row's
// port on its own; then the file the choices are kept in, OK and Cancel.
// Layout only: what the controls do is in console/PortsDialog.
#pragma once

#include "platform/vcl/vcl.h"

const int PortRows = 4;

class TPortsDialogForm : public TForm {
 public:
  explicit TPortsDialogForm(TComponent* Owner) : TForm(Owner) {}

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
  virtual void ChoiceChange(TObject* Sender) = 0;
  virtual void TestClick(TObject* Sender) = 0;
  virtual void OKButtonClick(TObject* Sender) = 0;
  virtual void TestTimerTimer(TObject* Sender) = 0;

 protected:
  // Makes every control and binds the handlers; the dialog calls it from its
  // own constructor.
  void BuildLayout();
};
