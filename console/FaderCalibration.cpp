#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/ChangeJournal.h"
#include "console/CommandChannel.h"
#include "console/ConsoleSettings.h"
#include "console/LinkSupervisor.h"
#include "journal/JournalEntry.h"
#include "protocol/Commands.h"
#include "protocol/FaderArithmetic.h"
#include "protocol/FaderLaw.h"
#include "protocol/RegisterMap.h"
#include "protocol/SettingNames.h"
#include "window/MainWindow.h"

void TForm1::ComboBox1Change(TObject*) {
  LastFaderReading = 0;
  int fader = StrToInt(ComboBox1->Text);
  // A number that does not fit the trim command's two digits is refused as
  // a text that is no number is: with the error box, the selection kept.
  if (fader < 1 || fader > HighestFaderNumber) {
    EConvertError refused(String("'") + ComboBox1->Text + "' is not a valid fader number.");
    Application->ShowException(&refused);
    return;
  }
  SelectedFader = fader - 1;
}

namespace {

// The faders a trim or reset addresses: all ten when "Apply to all faders"
// is ticked, else the one chosen.
std::vector<int> FadersToTrim(bool allFaders) {
  if (!allFaders) return {SelectedFader + 1};
  std::vector<int> faders;
  for (int n = 1; n <= FaderCount; ++n) faders.push_back(n);
  return faders;
}

// Each trim is a change of its own, noted once its command has gone out.
void SendTrims(const std::vector<int>& faders, int trim) {
  for (int n : faders)
    SendChange(ChangeNote{TrimSetting(n), std::nullopt, std::to_string(trim)},
               {{0, TrimCommand(n, trim)}});
}

// The in-hand register's change, from its value as last read or written.
void SendInHand(int value, const std::vector<CommandStep>& steps) {
  std::optional<std::string> old;
  if (LastInHandValue >= 0) old = std::to_string(LastInHandValue);
  const bool goesOut = CommandsGoOut();
  SendChange(ChangeNote{InHandName, old, std::to_string(value)}, steps);
  if (goesOut) LastInHandValue = value;
}

}  // namespace

void TForm1::bTrimClick(TObject*) {
  int trim = TrimValue(TrackBarValue(ProgressBar1->Position));
  SendTrims(FadersToTrim(AllFaders->Checked), trim);
}

// No "SV!" after the in-hand write here, unlike "Set to Fader".
void TForm1::Button1Click(TObject*) {
  const std::vector<int> faders = FadersToTrim(AllFaders->Checked);
  SendInHand(ResetInHandValue(), {{0, WriteRegisterCommand(InHandRegister, ResetInHandValue())}});
  SendTrims(faders, ResetTrimValue);
  LinkState = LinkRefreshPending;
}

void TForm1::bInHandClick(TObject*) {
  int v = TrackBarValue(ProgressBar1->Position);
  char text[16];
  snprintf(text, sizeof text, "%d", v);
  eInHand->Text = text;
  SendInHand(InHandValueFor(v),
             {{0, WriteRegisterCommand(InHandRegister, InHandValueFor(v))}, {0, SaveCommand}});
}

void TForm1::NumLabelClick(TObject*) {
  bool show = !bInHand->Visible;
  bInHand->Visible = show;
  eInHand->Visible = show;
  eFaderReading->Visible = show;
  Label2->Visible = show;
  Label3->Visible = show;
}
