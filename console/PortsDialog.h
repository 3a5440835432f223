// The Ports dialog's behaviour: each row's choice, its Test on a thread of
// its own, and OK, which keeps the choices in ports.conf; Cancel changes
// nothing.
#pragma once

#include <memory>
#include <string>

#include "window/PortsDialogForm.h"

// What the dialog knows beside its controls: each row's list, its test
// under way, and the port that the window has open.
struct PortsDialogState;

class TPortsDialog : public TPortsDialogForm {
 public:
  explicit TPortsDialog(TComponent* Owner);
  ~TPortsDialog() override;

  void ChoiceChange(TObject* Sender) override;
  void TestClick(TObject* Sender) override;
  void OKButtonClick(TObject* Sender) override;
  void TestTimerTimer(TObject* Sender) override;

  // Fills the rows from the port map and the machine's devices now.
  // `openDevice` is the device of the link in use, empty when none is open;
  // Test never opens it, nor the device that the link has open or is
  // opening when Test is pressed.
  void LoadRows(const std::string& openDevice);

 private:
  int RowOf(TObject* sender) const;
  std::string RowName(int row) const;
  void ShowRowKind(int row);

  std::unique_ptr<PortsDialogState> State;
};
