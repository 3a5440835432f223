// The "Settings" menu: the console's settings saved to a setting file,
// compared with one, and loaded from one. The file is the one brennick-ctl
// backup writes and restore reads, read by the same parser; a load sends
// the same plan of commands as restore. Every register is read by the
// command channel, as a refresh reads it, and the groups then show what was
// read without sending anything.
#include <cstdio>
#include <filesystem>

#include "console/ChangeJournal.h"
#include "console/CommandChannel.h"
#include "console/LinkSupervisor.h"
#include "console/PortLabels.h"
#include "files/BoundedRead.h"
#include "files/WholeFile.h"
#include "journal/JournalEntry.h"
#include "platform/WindowsCalls.h"
#include "protocol/RegisterMap.h"
#include "protocol/SetPlan.h"
#include "protocol/SettingComparison.h"
#include "protocol/SettingFile.h"
#include "serial/Link.h"
#include "serial/ReportMessage.h"
#include "window/MainWindow.h"

namespace {

const char SettingFileFilter[] = "Setting files (*.conf)|*.conf|All files (*)|*";
const char SettingFileExtension[] = "conf";

std::string PortNamed(int portIndex) {
  return PortAndDevice(portIndex + 1, PortEntryOf(portIndex + 1));
}

std::string FileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// A register read tried once more when it gave no value, as brennick-ctl
// reads.
int ReadTwice(int address) {
  int value = ReadRegister(address);
  if (value == NoReply && !WindowClosing()) value = ReadRegister(address);
  return value;
}

// Why a setting file was not read, as the window says it.
std::string ReadFailure(const BoundedRead& read) {
  switch (read.refusal) {
    case ReadRefusal::NotRegularFile:
      return "it is not a regular file";
    case ReadRefusal::TooLarge:
      return "it is longer than a setting file can be (1 MiB)";
    default:
      return read.error;
  }
}

std::string NoValueFrom(int address) {
  char text[64];
  snprintf(text, sizeof text, "no value from register 0x%.04X", address);
  return text;
}

std::vector<std::vector<String>> DifferenceRows(const std::vector<SettingDifference>& differences) {
  std::vector<std::vector<String>> rows;
  for (const SettingDifference& difference : differences)
    rows.push_back({difference.caption, difference.consoleText, difference.fileText});
  return rows;
}

// Two channels of a pair both on their digital input: the console shows it,
// but no setting command can make it so again, so a load refuses the file.
std::string SharedDigitalInputs(const SettingValues& values) {
  const Setting pairs[][2] = {{Setting::Chan3AD, Setting::Chan9AD},
                              {Setting::Chan4AD, Setting::Chan10AD}};
  std::string text;
  for (const auto& pair : pairs)
    if (values[pair[0]] == 1 && values[pair[1]] == 1)
      text += std::string(InfoOf(pair[0]).caption) + " and " + InfoOf(pair[1]).caption +
              " both read " + InfoOf(pair[0]).items[1] + ". ";
  return text;
}

}  // namespace

void TForm1::SaveSettings1Click(TObject*) { StartFileAction(&TForm1::SaveSettings); }
void TForm1::CompareWithFile1Click(TObject*) { StartFileAction(&TForm1::CompareWithFile); }
void TForm1::LoadSettings1Click(TObject*) { StartFileAction(&TForm1::LoadSettings); }

// A choice made while a register read waits, or a port opens, runs once
// that step is over: two reads never wait at once, and the dialogs' loop
// never holds the read, the open or the polling behind them. A choice while
// another runs is dropped; the first one's dialogs are still to come.
void TForm1::StartFileAction(FileAction action) {
  if (WindowClosing() || FileActionRunning) return;
  if (LinkBusy()) {
    DeferredFileAction = action;
    return;
  }
  FileActionRunning = true;
  (this->*action)();
  FileActionRunning = false;
}

void TForm1::RunDeferredFileAction() {
  FileAction action = DeferredFileAction;
  DeferredFileAction = nullptr;
  if (action != nullptr) StartFileAction(action);
}

void TForm1::ShowSettingsMessage(const char* caption, const std::string& text) {
  TListDialog dialog(nullptr);
  dialog.Caption = caption;
  dialog.Text = text.c_str();
  dialog.ShowModal();
}

bool TForm1::ChooseSettingFile(bool saving, const char* title, std::string* path) {
  TSaveDialog saveDialog(nullptr);
  TOpenDialog openDialog(nullptr);
  TOpenDialog& dialog = saving ? saveDialog : openDialog;
  dialog.Title = title;
  dialog.Filter = SettingFileFilter;
  dialog.DefaultExt = SettingFileExtension;
  if (!LastSettingFile.empty()) {
    dialog.InitialDir = std::filesystem::path(LastSettingFile).parent_path().string().c_str();
    dialog.FileName = LastSettingFile.c_str();
  }
  if (saving && LastSettingFile.empty())
    dialog.FileName = ("COM" + std::to_string(PortIndex + 1) + "-settings.conf").c_str();
  if (!dialog.Execute()) return false;
  *path = dialog.FileName.str();
  LastSettingFile = *path;
  return true;
}

// Every setting and the in-hand register, or false with `failure` saying
// why; the groups are left as they were.
bool TForm1::ReadConsoleSettings(SettingValues* values, std::string* failure) {
  const int port = PortIndex;
  if (PortHandle == INVALID_HANDLE_VALUE) {
    *failure = PortNamed(port) + " is not open";
    return false;
  }
  for (int address : SettingRegisters()) {
    int value = ReadTwice(address);
    if (value == NoReply) {
      *failure =
          "The console on " + PortNamed(port) + " did not answer (" + NoValueFrom(address) + ")";
      return false;
    }
    for (Setting setting : SettingsIn(address))
      (*values)[setting] = ItemFromRegister(setting, value);
  }
  int inHand = ReadTwice(InHandRegister);
  if (inHand == NoReply) {
    *failure = "The console on " + PortNamed(port) + " did not answer (" +
               NoValueFrom(InHandRegister) + ")";
    return false;
  }
  values->inHand = inHand;
  return true;
}

// The settings the file asks for, checked whole; false after showing the
// file, the line and why, or why it cannot be read.
bool TForm1::ReadFileSettings(const char* caption, const std::string& path, SettingValues* values) {
  const BoundedRead file = ReadBoundedFile(path);
  if (!file.Read()) {
    ShowSettingsMessage(caption,
                        path + " cannot be read: " + ReadFailure(file) + ". Nothing was sent.");
    return false;
  }
  RefusalList refusals;
  *values = ParseSettingFile(file.text, FileNameOf(path), &refusals);
  if (refusals.Empty()) return true;
  TListDialog dialog(nullptr);
  dialog.Caption = caption;
  dialog.Text =
      (FileNameOf(path) + " is not a setting file that can be used. Nothing was sent.").c_str();
  // A file with a bad line on every line: the first few and a count.
  for (const std::string& refusal : refusals.Summary()) dialog.Rows.push_back({refusal.c_str()});
  dialog.ShowModal();
  return false;
}

void TForm1::SaveSettings() {
  std::string path;
  if (!ChooseSettingFile(true, "Save Settings", &path)) return;
  const int port = PortIndex;
  SettingValues values;
  std::string failure;
  if (!ReadConsoleSettings(&values, &failure)) {
    ShowSettingsMessage("Save Settings", failure + ". Nothing was saved.");
    return;
  }
  ShowConsoleValues(values);
  const std::string comment = "Brennick Console Setup: settings of COM" + std::to_string(port + 1) +
                              " (" + PortEntryOf(port + 1).device + ") at " +
                              JournalTimeOf(std::chrono::system_clock::now());
  std::string error;
  if (!WriteWholeFile(path, FormatSettingFile(values, comment), &error)) {
    ShowSettingsMessage("Save Settings", path + " could not be written: " + error + ".");
    return;
  }
  const std::string shared = SharedDigitalInputs(values);
  if (!shared.empty())
    ShowSettingsMessage("Save Settings", "Saved to " + FileNameOf(path) + ". " + shared +
                                             "Load refuses that: choose one of them in the file "
                                             "before loading it.");
}

void TForm1::CompareWithFile() {
  std::string path;
  if (!ChooseSettingFile(false, "Compare with File", &path)) return;
  SettingValues file;
  if (!ReadFileSettings("Compare with File", path, &file)) return;
  const int port = PortIndex;
  SettingValues console;
  std::string failure;
  if (!ReadConsoleSettings(&console, &failure)) {
    ShowSettingsMessage("Compare with File", failure + ".");
    return;
  }
  ShowConsoleValues(console);
  const std::vector<SettingDifference> differences = CompareSettings(console, file);
  TListDialog dialog(nullptr);
  dialog.Caption = "Compare with File";
  if (differences.empty()) {
    dialog.Text = "The console is set as the file says";
  } else {
    dialog.Text = (PortNamed(port) + " differs from " + FileNameOf(path) + " in " +
                   std::to_string(differences.size()) +
                   (differences.size() == 1 ? " setting:" : " settings:"))
                      .c_str();
    dialog.Columns = {"Setting", "Console", "File"};
    dialog.Rows = DifferenceRows(differences);
  }
  dialog.ShowModal();
}

void TForm1::LoadSettings() {
  std::string path;
  if (!ChooseSettingFile(false, "Load Settings", &path)) return;
  SettingValues file;
  if (!ReadFileSettings("Load Settings", path, &file)) return;
  const int port = PortIndex;
  SettingValues console;
  std::string failure;
  if (!ReadConsoleSettings(&console, &failure)) {
    ShowSettingsMessage("Load Settings", failure + ". Nothing was sent.");
    return;
  }
  ShowConsoleValues(console);
  const SetPlan plan = PlanSet(console, file);
  const std::vector<SettingDifference> changes = CompareSettings(console, plan.expected);
  if (changes.empty()) {
    ShowSettingsMessage("Load Settings", "The console is set as the file says. Nothing was sent.");
    return;
  }
  if (!ConfirmLoad(port, changes)) return;
  // The port may have gone, or another been chosen, while the question
  // was open.
  if (PortIndex != port || PortHandle == INVALID_HANDLE_VALUE) {
    ShowSettingsMessage("Load Settings", PortNamed(port) + " is no longer open. Nothing was sent.");
    return;
  }
  SendPlan(plan);
  ShowLoadResult(plan, path);
}

bool TForm1::ConfirmLoad(int port, const std::vector<SettingDifference>& changes) {
  TListDialog dialog(nullptr);
  dialog.Caption = "Load Settings";
  dialog.Text = (PortNamed(port) + " is set otherwise in " + std::to_string(changes.size()) +
                 (changes.size() == 1 ? " setting:" : " settings:"))
                    .c_str();
  dialog.Columns = {"Setting", "Console", "File"};
  dialog.Rows = DifferenceRows(changes);
  dialog.Question = ("Send these " + std::to_string(changes.size()) +
                     (changes.size() == 1 ? " change to COM" : " changes to COM") +
                     std::to_string(port + 1) + "?")
                        .c_str();
  dialog.Buttons = mbOKCancel;
  return dialog.ShowModal() == mrOk;
}

// Each change goes out as a click on its group sends it, partner resets and
// the phone's pause included, and is then noted in the journal.
void TForm1::SendPlan(const SetPlan& plan) {
  for (const PlannedChange& change : plan.changes)
    SendChange(ChangeNote{change.name, change.oldValue, change.newValue}, change.steps);
}

// Reads everything back and shows it; a setting that did not take is named
// in the terminal and in the window.
void TForm1::ShowLoadResult(const SetPlan& plan, const std::string& path) {
  SettingValues after;
  std::string failure;
  if (!ReadConsoleSettings(&after, &failure)) {
    ReportMessage("Load Settings: %s; the settings sent could not be read back", failure.c_str());
    ShowSettingsMessage("Load Settings", failure + ". The settings sent could not be read back.");
    return;
  }
  ShowConsoleValues(after);
  const std::vector<SettingDifference> missed = CompareSettings(after, plan.expected);
  for (const SettingDifference& setting : missed)
    ReportMessage("Load Settings: %s did not take: it reads %s, not %s", setting.caption.c_str(),
                  setting.consoleText.c_str(), setting.fileText.c_str());
  TListDialog dialog(nullptr);
  dialog.Caption = "Load Settings";
  if (missed.empty()) {
    dialog.Text = ("The console is set as " + FileNameOf(path) + " says").c_str();
  } else {
    dialog.Text = (std::to_string(missed.size()) +
                   (missed.size() == 1 ? " setting did not take:" : " settings did not take:"))
                      .c_str();
    dialog.Columns = {"Setting", "Console", "File"};
    dialog.Rows = DifferenceRows(missed);
  }
  dialog.ShowModal();
}
