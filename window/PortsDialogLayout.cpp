// The Ports dialog's layout: a row of controls for each COM port, then the
// file the choices are kept in, OK and Cancel. It has the main window's
// face and font.
#include "window/PortsDialogForm.h"

#include <string>

namespace {

// Each row has a line of choice and Test, and right beneath it a line for a
// note on the choice and one for the test's result. The space between two
// rows is wider than any within a row, so that each line reads with its own
// row, and every row has its lines at the same heights.
const int RowTop = 8;
const int NoteTop = 24;
const int ResultTop = 37;
const int RowPitch = 84;
const int ClientWidth = 705;
const int ButtonsTop = RowTop + PortRows * RowPitch + 22;

TLabel* NewLabel(TPortsDialogForm* d, const std::string& name, int left, int top, int width,
                 const char* caption) {
  auto* label = new TLabel(d);
  label->Name = name.c_str();
  label->Parent = d;
  label->SetBounds(left, top, width, 13);
  label->Caption = caption;
  return label;
}

TEdit* NewEdit(TPortsDialogForm* d, const std::string& name, int left, int top, int width,
               int height) {
  auto* edit = new TEdit(d);
  edit->Name = name.c_str();
  edit->Parent = d;
  edit->SetBounds(left, top, width, height);
  return edit;
}

TButton* NewButton(TPortsDialogForm* d, const std::string& name, int left, int top, int width,
                   const char* caption) {
  auto* button = new TButton(d);
  button->Name = name.c_str();
  button->Parent = d;
  button->SetBounds(left, top, width, 25);
  button->Caption = caption;
  return button;
}

void SetUpDialog(TPortsDialogForm* d) {
  d->Name = "PortsDialog";
  d->Caption = "Ports";
  d->BorderStyle = bsDialog;
  d->Position = poMainFormCenter;
  d->Color = clBtnFace;
  d->Font->Name = "MS Sans Serif";
  d->Font->Height = -11;
  d->Font->Color = clWindowText;
  d->ClientWidth = ClientWidth;
  d->ClientHeight = ButtonsTop + 25 + 8;
}

// "COM1" [what it opens] Host [...] Port [...] [Test]
//        a note: what discovery finds, or the variable that wins
//        the test's result, which can be selected and copied
void BuildRow(TPortsDialogForm* d, int row) {
  const std::string com = "COM" + std::to_string(row + 1);
  const int top = RowTop + row * RowPitch;
  d->PortLabel[row] = NewLabel(d, "Label" + com, 12, top + 4, 32, com.c_str());
  d->Choice[row] = new TComboBox(d);
  d->Choice[row]->Name = ("Choice" + com).c_str();
  d->Choice[row]->Parent = d;
  d->Choice[row]->Style = csDropDownList;
  d->Choice[row]->SetBounds(52, top, 329, 21);
  d->HostLabel[row] = NewLabel(d, "HostLabel" + com, 392, top + 4, 24, "Host");
  d->Host[row] = NewEdit(d, "Host" + com, 420, top, 130, 21);
  d->PortNumberLabel[row] = NewLabel(d, "PortLabel" + com, 558, top + 4, 22, "Port");
  d->PortNumber[row] = NewEdit(d, "Port" + com, 584, top, 44, 21);
  d->Test[row] = NewButton(d, "Test" + com, 636, top - 2, 61, "Test");
  d->Note[row] = NewLabel(d, "Note" + com, 52, top + NoteTop, 645, "");
  // Its text begins where the note's does: an edit keeps a margin of its own.
  d->Result[row] = NewEdit(d, "Result" + com, 50, top + ResultTop, 647, 17);
  d->Result[row]->ReadOnly = true;
  d->Result[row]->BorderStyle = bsNone;
  d->Result[row]->Color = clBtnFace;

  d->Choice[row]->OnChange = [d](TObject* s) { d->ChoiceChange(s); };
  d->Test[row]->OnClick = [d](TObject* s) { d->TestClick(s); };
}

void BuildButtons(TPortsDialogForm* d) {
  d->FileLabel = NewLabel(d, "FileLabel", 12, ButtonsTop - 18, 520, "");
  d->OKButton = NewButton(d, "OKButton", ClientWidth - 163, ButtonsTop, 75, "OK");
  d->OKButton->Default = true;
  d->OKButton->OnClick = [d](TObject* s) { d->OKButtonClick(s); };
  d->CancelButton = NewButton(d, "CancelButton", ClientWidth - 83, ButtonsTop, 75, "Cancel");
  d->CancelButton->Cancel = true;
  d->CancelButton->ModalResult = mrCancel;
}

// Row by row, then OK and Cancel.
void SetTabOrder(TPortsDialogForm* d) {
  int order = 0;
  for (int row = 0; row < PortRows; ++row) {
    TWinControl* const rowOrder[] = {d->Choice[row], d->Host[row], d->PortNumber[row], d->Test[row],
                                     d->Result[row]};
    for (TWinControl* control : rowOrder) control->TabOrder = order++;
  }
  d->OKButton->TabOrder = order++;
  d->CancelButton->TabOrder = order++;
}

}  // namespace

void TPortsDialogForm::BuildLayout() {
  SetUpDialog(this);
  for (int row = 0; row < PortRows; ++row) BuildRow(this, row);
  BuildButtons(this);
  // Looks for the results of tests under way; runs only while there are.
  TestTimer = new TTimer(this);
  TestTimer->Name = "TestTimer";
  TestTimer->Interval = 50;
  TestTimer->Enabled = false;
  TestTimer->OnTimer = [this](TObject* s) { TestTimerTimer(s); };
  SetTabOrder(this);
}
