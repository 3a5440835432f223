#include "console/ConsoleSettings.h"

#include <cstdio>

#include "console/ChangeJournal.h"
#include "console/CommandChannel.h"
#include "protocol/FaderLaw.h"
#include "protocol/RegisterMap.h"
#include "protocol/SettingNames.h"
#include "protocol/SettingValues.h"
#include "protocol/Settings.h"
#include "window/MainWindow.h"

int Refreshing = 0;
int ShowingConsole = 0;
int LastInHandValue = -1;

namespace {

// True while RefreshSettings sets a group to what it read. What the group's
// handler sends then (the tallies and AutoCue do) repeats the console's own
// value: no change for the journal.
bool SettingFromRead = false;

std::optional<std::string> ValueName(Setting setting, int item) {
  if (item < 0) return std::nullopt;
  return ValueNamesOf(setting)[static_cast<size_t>(item)];
}

}  // namespace

TRadioGroup* TForm1::GroupOf(Setting setting) const {
  switch (setting) {
    case Setting::Chan1Mic:
      return rgChan1Mic;
    case Setting::Chan2Mic:
      return rgChan2Mic;
    case Setting::Chan3AD:
      return rgChan3AD;
    case Setting::Chan4AD:
      return rgChan4AD;
    case Setting::Chan9AD:
      return rgChan9AD;
    case Setting::Chan10AD:
      return rgChan10AD;
    case Setting::Phone1Chan:
      return rgPhone1Chan;
    case Setting::Phone2Chan:
      return rgPhone2Chan;
    case Setting::Tally:
      return rgTally;
    case Setting::AutoCue:
      return rgAutoCue;
  }
  return nullptr;
}

// Each register is read and its groups set before the next read. A register
// that gave no reply leaves its groups as they are: nothing may be set, and
// so sent, from a value that was never read.
void TForm1::RefreshSettings() {
  Refreshing = 1;
  for (int address : SettingRegisters()) {
    int v = ReadRegister(address);
    if (v == NoReply) continue;
    for (Setting setting : SettingsIn(address)) {
      SettingFromRead = true;
      GroupOf(setting)->ItemIndex = ItemFromRegister(setting, v);
      SettingFromRead = false;
    }
  }
  int v = ReadRegister(InHandRegister);
  if (v != NoReply) {
    LastInHandValue = v;
    char text[16];
    snprintf(text, sizeof text, "%d", InHandPositionFor(v));
    eInHand->Text = text;
  }
  Refreshing = 0;
}

// Sends what the group's choice stands for, and notes the change in the
// journal once it is out.
void TForm1::SettingClick(Setting setting, int oldItem) {
  int item = GroupOf(setting)->ItemIndex;
  std::optional<ChangeNote> note;
  if (!SettingFromRead)
    note = ChangeNote{NameOf(setting), ValueName(setting, oldItem), ValueName(setting, item)};
  SendChange(note, CommandsFor(setting, item));
  // The partner's own handler sends its analog command, and only when its
  // choice changes.
  if (auto partner = PartnerToReset(setting, item)) GroupOf(*partner)->ItemIndex = 0;
}

// Every group's handler: the group's new item is in place. Most handlers
// send nothing while a refresh sets the groups; the tallies and AutoCue are
// sent even then, so the first refresh after start sends both, as the
// console's values are read. None sends while the groups show what was read
// for a setting file.
void TForm1::SettingChanged(Setting setting, bool heedsRefresh) {
  int& shown = ShownItems[static_cast<size_t>(setting)];
  const int oldItem = shown;
  shown = GroupOf(setting)->ItemIndex;
  if (ShowingConsole || (heedsRefresh && Refreshing)) return;
  SettingClick(setting, oldItem);
}

void TForm1::ShowConsoleValues(const SettingValues& values) {
  ShowingConsole = 1;
  for (Setting setting : AllSettings)
    if (values[setting]) GroupOf(setting)->ItemIndex = *values[setting];
  if (values.inHand) {
    LastInHandValue = *values.inHand;
    char text[16];
    snprintf(text, sizeof text, "%d", InHandPositionFor(*values.inHand));
    eInHand->Text = text;
  }
  ShowingConsole = 0;
}

void TForm1::rgChan1MicClick(TObject*) { SettingChanged(Setting::Chan1Mic, true); }
void TForm1::rgChan2MicClick(TObject*) { SettingChanged(Setting::Chan2Mic, true); }
void TForm1::rgChan3ADClick(TObject*) { SettingChanged(Setting::Chan3AD, true); }
void TForm1::rgChan4ADClick(TObject*) { SettingChanged(Setting::Chan4AD, true); }
void TForm1::rgChan9ADClick(TObject*) { SettingChanged(Setting::Chan9AD, true); }
void TForm1::rgChan10ADClick(TObject*) { SettingChanged(Setting::Chan10AD, true); }
void TForm1::rgPhone1ChanClick(TObject*) { SettingChanged(Setting::Phone1Chan, true); }
void TForm1::rgPhone2ChanClick(TObject*) { SettingChanged(Setting::Phone2Chan, true); }
void TForm1::rgTallyClick(TObject*) { SettingChanged(Setting::Tally, false); }
void TForm1::rgAutoCueClick(TObject*) { SettingChanged(Setting::AutoCue, false); }
