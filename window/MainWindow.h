// The main window: its components, its event handlers and the state that the
// handlers share.
#pragma once

#include <array>
#include <string>

#include "platform/vcl/vcl.h"
#include "serial/LinkForm.h"

#include <string>
#include <vector>

enum class Setting;
enum class LinkCondition;
struct SettingValues;
struct SettingDifference;
struct SetPlan;

// The newest lines that the terminal view keeps.
const int TerminalLines = 100000;

class TForm1 : public TLinkForm {
 public:
  explicit TForm1(TComponent* Owner);

  // Components, by the names of the layout. Memo1 lives in TLinkForm.
  TRadioGroup* rgPhone1Chan;
  TRadioGroup* rgPhone2Chan;
  TRadioGroup* rgChan1Mic;
  TRadioGroup* rgChan2Mic;
  TRadioGroup* rgChan3AD;
  TRadioGroup* rgChan4AD;
  TRadioGroup* rgChan9AD;
  TRadioGroup* rgChan10AD;
  TRadioGroup* rgTally;
  TPanel* Panel1;
  TComboBox* ComboBox1;
  TButton* bInHand;
  TButton* bTrim;
  TLabel* Label1;
  TButton* bTerminal;
  TTimer* Timer1;
  TMainMenu* MainMenu1;
  TMenuItem* COMPort1;
  TMenuItem* COM11;
  TMenuItem* COM21;
  TMenuItem* COM31;
  TMenuItem* COM41;
  TRadioGroup* rgAutoCue;
  TEdit* eInHand;
  TLabel* Label2;
  TEdit* eFaderReading;
  TTrackBar* ProgressBar1;
  TTimer* Timer2;
  TMenuItem* Help1;
  TButton* Button1;
  TMenuItem* Refresh1;
  TLabel* Label3;
  TLabel* NumLabel;
  TCheckBox* AllFaders;
  TButton* bClearMemo;
  TMenuItem* Settings1;
  TMenuItem* SaveSettings1;
  TMenuItem* CompareWithFile1;
  TMenuItem* LoadSettings1;
  // The port menu's separator and its "Ports..." item, after COM4.
  TMenuItem* N1;
  TMenuItem* Ports1;

  // Event handlers, bound by name in the layout.
  void COM11Click(TObject* Sender);
  void COM21Click(TObject* Sender);
  void COM31Click(TObject* Sender);
  void COM41Click(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void FormCreate(TObject* Sender);
  void bTerminalClick(TObject* Sender);
  void Memo1KeyPress(TObject* Sender, char& Key);
  void rgChan1MicClick(TObject* Sender);
  void rgChan2MicClick(TObject* Sender);
  void rgChan3ADClick(TObject* Sender);
  void rgChan4ADClick(TObject* Sender);
  void rgChan9ADClick(TObject* Sender);
  void rgChan10ADClick(TObject* Sender);
  void rgPhone1ChanClick(TObject* Sender);
  void rgPhone2ChanClick(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void bInHandClick(TObject* Sender);
  void bTrimClick(TObject* Sender);
  void rgTallyClick(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void rgAutoCueClick(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Refresh1Click(TObject* Sender);
  void NumLabelClick(TObject* Sender);
  void bClearMemoClick(TObject* Sender);
  // The port menu opens: its items name the devices found now.
  void COMPort1Click(TObject* Sender);
  // The "Settings" menu: a setting file saved, compared, loaded.
  void SaveSettings1Click(TObject* Sender);
  void CompareWithFile1Click(TObject* Sender);
  void LoadSettings1Click(TObject* Sender);
  // "Ports...": the dialog that chooses what each COM port opens.
  void Ports1Click(TObject* Sender);

  // Waits for the reply to a register read; 1 when a line was taken.
  int WaitForReply();
  // Reads every setting register back into the groups and the in-hand box.
  void RefreshSettings();

  int ReplyCountdown = 0;
  int LinkState = 0;

 private:
  void BuildLayout();
  void StepLinkState();
  void PortChoice(int n);
  bool OpenLinkTo(int n);
  void ReadBackAndPoll();
  void LoseLink();
  void RetryLostPort();
  void ShowLinkState();
  void ShowLinkState(LinkCondition condition);
  void LabelPortItems();
  void ReportPortsConfProblems();
  void ShowPortsDialog();
  void RunDeferredPortChoice();
  TMenuItem* PortMenuItem(int n) const;
  void PollFader();
  void StayInTerminalView();
  TRadioGroup* GroupOf(Setting setting) const;
  void SettingChanged(Setting setting, bool heedsRefresh);
  void SettingClick(Setting setting, int oldItem);
  // Sets the groups and the in-hand box to what was read, sending nothing.
  void ShowConsoleValues(const SettingValues& values);
  void ShowSettingsView(bool shown);

  using FileAction = void (TForm1::*)();
  void StartFileAction(FileAction action);
  void RunDeferredFileAction();
  void SaveSettings();
  void CompareWithFile();
  void LoadSettings();
  bool ChooseSettingFile(bool saving, const char* title, std::string* path);
  bool ReadConsoleSettings(SettingValues* values, std::string* failure);
  bool ReadFileSettings(const char* caption, const std::string& path, SettingValues* values);
  bool ConfirmLoad(int port, const std::vector<SettingDifference>& changes);
  void SendPlan(const SetPlan& plan);
  void ShowLoadResult(const SetPlan& plan, const std::string& path);
  void ShowSettingsMessage(const char* caption, const std::string& text);

  // The setting file used last: the file dialogs open on it.
  std::string LastSettingFile;
  bool FileActionRunning = false;
  // Chosen while a register read waited; run once that read's step is over.
  FileAction DeferredFileAction = nullptr;

  // The item each group showed before its latest change, the old value of a
  // change; -1 while it showed none. By Setting.
  std::array<int, 10> ShownItems{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

  // What the caption says of the link, and of which port: the one chosen or
  // tried last.
  LinkCondition Condition{};  // not yet opened
  int ShownPort = 0;
  // The open port's device went away; Timer1 tries to open it again.
  bool RetryingLostPort = false;
  // Opens the Ports dialog once a read that was waiting when it was asked
  // for has ended; made when first needed.
  TTimer* PortsDialogDelay = nullptr;
};

// Form1 as the main window class.
TForm1* MainWindow();
