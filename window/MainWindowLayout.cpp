// The main window's layout: every component with its place, size, texts and
// items, created in the order the stored layout lists them, and every event
// bound to its handler by name.
#include <initializer_list>

#include "protocol/Settings.h"
#include "window/MainWindow.h"

namespace {

void AddItems(TStrings* list, std::initializer_list<const char*> items) {
  for (const char* item : items) list->Add(item);
}

// Every component belongs to the window; controls sit on the window or on
// the fader panel. A setting's group takes its caption and items from the
// settings table, the words brennick-ctl prints too.
TRadioGroup* NewSettingGroup(TForm1* form, const char* name, int left, int top, int width,
                             int height, Setting setting, int columns) {
  auto* group = new TRadioGroup(form);
  group->Name = name;
  group->Parent = form;
  group->SetBounds(left, top, width, height);
  group->Caption = InfoOf(setting).caption;
  for (const char* item : InfoOf(setting).items) group->Items->Add(item);
  group->Columns = columns;
  return group;
}

TButton* NewButton(TForm1* form, TWinControl* parent, const char* name, int left, int top,
                   int width, int height, const char* caption) {
  auto* button = new TButton(form);
  button->Name = name;
  button->Parent = parent;
  button->SetBounds(left, top, width, height);
  button->Caption = caption;
  return button;
}

TLabel* NewLabel(TForm1* form, TWinControl* parent, const char* name, int left, int top, int width,
                 int height, const char* caption) {
  auto* label = new TLabel(form);
  label->Name = name;
  label->Parent = parent;
  label->SetBounds(left, top, width, height);
  label->Caption = caption;
  return label;
}

TEdit* NewEdit(TForm1* form, TWinControl* parent, const char* name, int left, int top, int width,
               int height, const char* text) {
  auto* edit = new TEdit(form);
  edit->Name = name;
  edit->Parent = parent;
  edit->SetBounds(left, top, width, height);
  edit->Text = text;
  return edit;
}

TMenuItem* NewMenuItem(TForm1* form, TMenuItem* menu, const char* name, const char* caption) {
  auto* item = new TMenuItem(form);
  item->Name = name;
  item->Caption = caption;
  menu->Add(item);
  return item;
}

// The window's own settings; its menu is attached once the menu exists.
void SetUpWindow(TForm1* f) {
  f->Name = "Form1";
  f->Caption = "Brennick Console Setup";
  f->Width = 549;
  f->Height = 406;
  // Centred on the desktop when first shown, whatever place was stored.
  f->Position = poDesktopCenter;
  f->Color = clBtnFace;
  f->Font->Name = "MS Sans Serif";
  f->Font->Height = -11;
  f->Font->Color = clWindowText;
}

// The "#" label comes before the memo so that the memo, in the same place,
// covers it while the terminal view is shown.
void BuildNumLabel(TForm1* f) {
  f->NumLabel = NewLabel(f, f, "NumLabel", 504, 16, 7, 13, "#");
  f->NumLabel->OnClick = [f](TObject* s) { f->NumLabelClick(s); };
}

void BuildMemo(TForm1* f) {
  f->Memo1 = new TMemo(f);
  f->Memo1->Name = "Memo1";
  f->Memo1->Parent = f;
  f->Memo1->SetBounds(0, 8, 529, 305);
  f->Memo1->Visible = false;
  // A terminal left open on a chatty console for days keeps its newest
  // lines and stays quick; the oldest go.
  f->Memo1->MaxLines = TerminalLines;
  f->Memo1->OnKeyPress = [f](TObject* s, char& k) { f->Memo1KeyPress(s, k); };
}

// The two phone groups, the six channel groups and "Output Tallies";
// "AutoCue" comes later in the layout.
void BuildSettingGroups(TForm1* f) {
  f->rgPhone1Chan = NewSettingGroup(f, "rgPhone1Chan", 160, 8, 65, 305, Setting::Phone1Chan, 1);
  f->rgPhone1Chan->OnClick = [f](TObject* s) { f->rgPhone1ChanClick(s); };
  f->rgPhone2Chan = NewSettingGroup(f, "rgPhone2Chan", 240, 8, 65, 305, Setting::Phone2Chan, 1);
  f->rgPhone2Chan->OnClick = [f](TObject* s) { f->rgPhone2ChanClick(s); };
  f->rgChan1Mic = NewSettingGroup(f, "rgChan1Mic", 8, 8, 137, 41, Setting::Chan1Mic, 2);
  f->rgChan1Mic->OnClick = [f](TObject* s) { f->rgChan1MicClick(s); };
  f->rgChan2Mic = NewSettingGroup(f, "rgChan2Mic", 8, 56, 137, 41, Setting::Chan2Mic, 2);
  f->rgChan2Mic->OnClick = [f](TObject* s) { f->rgChan2MicClick(s); };
  f->rgChan3AD = NewSettingGroup(f, "rgChan3AD", 8, 104, 137, 41, Setting::Chan3AD, 2);
  f->rgChan3AD->OnClick = [f](TObject* s) { f->rgChan3ADClick(s); };
  f->rgChan4AD = NewSettingGroup(f, "rgChan4AD", 8, 152, 137, 41, Setting::Chan4AD, 2);
  f->rgChan4AD->OnClick = [f](TObject* s) { f->rgChan4ADClick(s); };
  f->rgChan9AD = NewSettingGroup(f, "rgChan9AD", 8, 200, 137, 41, Setting::Chan9AD, 2);
  f->rgChan9AD->OnClick = [f](TObject* s) { f->rgChan9ADClick(s); };
  f->rgChan10AD = NewSettingGroup(f, "rgChan10AD", 8, 248, 137, 41, Setting::Chan10AD, 2);
  f->rgChan10AD->OnClick = [f](TObject* s) { f->rgChan10ADClick(s); };
  f->rgTally = NewSettingGroup(f, "rgTally", 320, 0, 169, 41, Setting::Tally, 2);
  f->rgTally->OnClick = [f](TObject* s) { f->rgTallyClick(s); };
}

void BuildFaderChoice(TForm1* f) {
  f->ComboBox1 = new TComboBox(f);
  f->ComboBox1->Name = "ComboBox1";
  f->ComboBox1->Parent = f->Panel1;
  f->ComboBox1->SetBounds(72, 24, 41, 21);
  f->ComboBox1->ItemHeight = 13;
  AddItems(f->ComboBox1->Items, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  f->ComboBox1->Text = "1";
  // Bound once the text is in place: loading the layout is no change.
  f->ComboBox1->OnChange = [f](TObject* s) { f->ComboBox1Change(s); };
}

// A vertical bar with 0 at the top; the poll sets it to 65536 - reading.
void BuildFaderTrackBar(TForm1* f) {
  TTrackBar* bar = new TTrackBar(f);
  f->ProgressBar1 = bar;
  bar->Name = "ProgressBar1";
  bar->Parent = f->Panel1;
  bar->SetBounds(16, 8, 50, 233);
  bar->Orientation = trVertical;
  // Max before Position, or the position would be cut to the default range.
  bar->Max = 65536;
  bar->Position = 16000;
  bar->Frequency = 4096;
  bar->TickMarks = tmBottomRight;
  bar->TickStyle = tsAuto;
  bar->ThumbLength = 20;
  bar->SelStart = 0;
  bar->SelEnd = 0;
}

// The fader panel: the track bar that shows the selected fader, its choice,
// the calibration buttons, and the in-hand controls that "#" shows.
void BuildFaderPanel(TForm1* f) {
  f->Panel1 = new TPanel(f);
  f->Panel1->Name = "Panel1";
  f->Panel1->Parent = f;
  f->Panel1->SetBounds(320, 96, 201, 257);
  f->Panel1->Caption = "";

  f->Label1 = NewLabel(f, f->Panel1, "Label1", 72, 8, 27, 13, "Fader");
  f->Label2 = NewLabel(f, f->Panel1, "Label2", 112, 56, 74, 13, "In Hand Setting");
  f->Label2->Visible = false;
  f->Label3 = NewLabel(f, f->Panel1, "Label3", 136, 8, 40, 13, "Reading");
  f->Label3->Visible = false;

  BuildFaderChoice(f);

  f->bInHand = NewButton(f, f->Panel1, "bInHand", 104, 104, 81, 33, "Set to Fader");
  f->bInHand->Visible = false;
  f->bInHand->OnClick = [f](TObject* s) { f->bInHandClick(s); };
  f->bTrim = NewButton(f, f->Panel1, "bTrim", 88, 176, 81, 33, "Fader Trim");
  f->bTrim->OnClick = [f](TObject* s) { f->bTrimClick(s); };
  f->eInHand = NewEdit(f, f->Panel1, "eInHand", 136, 72, 41, 21, "32768");
  f->eInHand->Visible = false;
  f->eFaderReading = NewEdit(f, f->Panel1, "eFaderReading", 136, 24, 41, 21, "32768");
  f->eFaderReading->Visible = false;

  BuildFaderTrackBar(f);

  f->Button1 = NewButton(f, f->Panel1, "Button1", 88, 216, 81, 33, "Reset Fader");
  f->Button1->OnClick = [f](TObject* s) { f->Button1Click(s); };

  f->AllFaders = new TCheckBox(f);
  f->AllFaders->Name = "AllFaders";
  f->AllFaders->Parent = f->Panel1;
  f->AllFaders->SetBounds(72, 152, 113, 17);
  f->AllFaders->Caption = "Apply to all faders";
}

void BuildTerminalButtonsAndAutoCue(TForm1* f) {
  f->bTerminal = NewButton(f, f, "bTerminal", 24, 328, 113, 25, "Terminal Window");
  f->bTerminal->OnClick = [f](TObject* s) { f->bTerminalClick(s); };
  f->rgAutoCue = NewSettingGroup(f, "rgAutoCue", 320, 48, 169, 41, Setting::AutoCue, 2);
  f->rgAutoCue->OnClick = [f](TObject* s) { f->rgAutoCueClick(s); };
  f->bClearMemo = NewButton(f, f, "bClearMemo", 160, 328, 89, 25, "Clear Terminal");
  f->bClearMemo->Visible = false;
  f->bClearMemo->OnClick = [f](TObject* s) { f->bClearMemoClick(s); };
}

// "COMPort" with the four port items and, below a separator, "Ports...";
// then "Refresh" as a plain command on the bar, "Settings" with the setting
// file's three items, and "&Help", a plain command with no handler: choosing
// it does nothing. The check on "COM1" is only a starting value; FormCreate
// sets the real one.
void BuildMainMenu(TForm1* f) {
  f->MainMenu1 = new TMainMenu(f);
  f->MainMenu1->Name = "MainMenu1";

  f->COMPort1 = NewMenuItem(f, f->MainMenu1->Items, "COMPort1", "COMPort");
  f->COMPort1->OnClick = [f](TObject* s) { f->COMPort1Click(s); };
  f->COM11 = NewMenuItem(f, f->COMPort1, "COM11", "COM1");
  f->COM11->Checked = true;
  f->COM11->OnClick = [f](TObject* s) { f->COM11Click(s); };
  f->COM21 = NewMenuItem(f, f->COMPort1, "COM21", "COM2");
  f->COM21->OnClick = [f](TObject* s) { f->COM21Click(s); };
  f->COM31 = NewMenuItem(f, f->COMPort1, "COM31", "COM3");
  f->COM31->OnClick = [f](TObject* s) { f->COM31Click(s); };
  f->COM41 = NewMenuItem(f, f->COMPort1, "COM41", "COM4");
  f->COM41->OnClick = [f](TObject* s) { f->COM41Click(s); };
  f->N1 = NewMenuItem(f, f->COMPort1, "N1", "-");
  f->Ports1 = NewMenuItem(f, f->COMPort1, "Ports1", "Ports...");
  f->Ports1->OnClick = [f](TObject* s) { f->Ports1Click(s); };

  f->Refresh1 = NewMenuItem(f, f->MainMenu1->Items, "Refresh1", "Refresh");
  f->Refresh1->OnClick = [f](TObject* s) { f->Refresh1Click(s); };

  f->Settings1 = NewMenuItem(f, f->MainMenu1->Items, "Settings1", "Settings");
  f->SaveSettings1 = NewMenuItem(f, f->Settings1, "SaveSettings1", "Save Settings...");
  f->SaveSettings1->OnClick = [f](TObject* s) { f->SaveSettings1Click(s); };
  f->CompareWithFile1 = NewMenuItem(f, f->Settings1, "CompareWithFile1", "Compare with File...");
  f->CompareWithFile1->OnClick = [f](TObject* s) { f->CompareWithFile1Click(s); };
  f->LoadSettings1 = NewMenuItem(f, f->Settings1, "LoadSettings1", "Load Settings...");
  f->LoadSettings1->OnClick = [f](TObject* s) { f->LoadSettings1Click(s); };

  f->Help1 = NewMenuItem(f, f->MainMenu1->Items, "Help1", "&Help");
}

// Tab orders are given once every control exists, and in rising order, so
// that each control lands in its place whatever its siblings held before.
// "AutoCue" comes after the memo, not after "Output Tallies".
void SetTabOrder(TForm1* f) {
  TWinControl* const windowOrder[] = {
      f->rgPhone1Chan, f->rgPhone2Chan, f->rgChan1Mic, f->rgChan2Mic, f->rgChan3AD,
      f->rgChan4AD,    f->rgChan9AD,    f->rgChan10AD, f->rgTally,    f->Panel1,
      f->bTerminal,    f->Memo1,        f->rgAutoCue,  f->bClearMemo};
  TWinControl* const panelOrder[] = {f->ComboBox1,     f->bInHand,      f->bTrim,   f->eInHand,
                                     f->eFaderReading, f->ProgressBar1, f->Button1, f->AllFaders};
  int order = 0;
  for (TWinControl* control : windowOrder) control->TabOrder = order++;
  order = 0;
  for (TWinControl* control : panelOrder) control->TabOrder = order++;
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TLinkForm(Owner) { BuildLayout(); }

TForm1* MainWindow() { return static_cast<TForm1*>(Form1); }

void TForm1::BuildLayout() {
  SetUpWindow(this);
  BuildNumLabel(this);
  BuildMemo(this);
  BuildSettingGroups(this);
  BuildFaderPanel(this);
  BuildTerminalButtonsAndAutoCue(this);

  // The link supervisor's timer keeps the class's default interval, 1000 ms,
  // so its first tick, the connect, comes about a second after start.
  Timer1 = new TTimer(this);
  Timer1->Name = "Timer1";
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  BuildMainMenu(this);

  // The reply countdown's tick.
  Timer2 = new TTimer(this);
  Timer2->Name = "Timer2";
  Timer2->Interval = 100;
  Timer2->OnTimer = [this](TObject* s) { Timer2Timer(s); };

  SetTabOrder(this);
  Menu = MainMenu1;
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}
