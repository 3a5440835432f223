#include "console/ConsoleSettings.h"

#include <cstdio>

#include "console/CommandChannel.h"
#include "platform/win32/win32.h"
#include "protocol/FaderLaw.h"
#include "protocol/RegisterMap.h"
#include "protocol/Settings.h"
#include "window/MainWindow.h"

int Refreshing = 0;

TRadioGroup* TForm1::GroupOf(Setting setting) const {
  switch (setting) {
    case Setting::Chan1Mic: return rgChan1Mic;
    case Setting::Chan2Mic: return rgChan2Mic;
    case Setting::Chan3AD: return rgChan3AD;
    case Setting::Chan4AD: return rgChan4AD;
    case Setting::Chan9AD: return rgChan9AD;
    case Setting::Chan10AD: return rgChan10AD;
    case Setting::Phone1Chan: return rgPhone1Chan;
    case Setting::Phone2Chan: return rgPhone2Chan;
    case Setting::Tally: return rgTally;
    case Setting::AutoCue: return rgAutoCue;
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
    for (Setting setting : SettingsIn(address))
      GroupOf(setting)->ItemIndex = ItemFromRegister(setting, v);
  }
  int v = ReadRegister(InHandRegister);
  if (v != NoReply) {
    char text[16];
    snprintf(text, sizeof text, "%d", InHandPositionFor(v));
    eInHand->Text = text;
  }
  Refreshing = 0;
}

// Sends what the group's choice stands for. A pause between two commands
// blocks the window, as the console needs it to.
void TForm1::SettingClick(Setting setting) {
  int item = GroupOf(setting)->ItemIndex;
  for (const CommandStep& step : CommandsFor(setting, item)) {
    if (step.pauseBeforeMs > 0) Sleep(step.pauseBeforeMs);
    SendCommand("%s", step.text.c_str());
  }
  // The partner's own handler sends its analog command, and only when its
  // choice changes.
  if (auto partner = PartnerToReset(setting, item)) GroupOf(*partner)->ItemIndex = 0;
}

void TForm1::rgChan1MicClick(TObject*) {
  if (!Refreshing) SettingClick(Setting::Chan1Mic);
}
void TForm1::rgChan2MicClick(TObject*) {
  if (!Refreshing) SettingClick(Setting::Chan2Mic);
}
void TForm1::rgChan3ADClick(TObject*) {
  if (!Refreshing) SettingClick(Setting::Chan3AD);
}
void TForm1::rgChan4ADClick(TObject*) {
  if (!Refreshing) SettingClick(Setting::Chan4AD);
}
void TForm1::rgChan9ADClick(TObject*) {
  if (!Refreshing) SettingClick(Setting::Chan9AD);
}
void TForm1::rgChan10ADClick(TObject*) {
  if (!Refreshing) SettingClick(Setting::Chan10AD);
}
void TForm1::rgPhone1ChanClick(TObject*) {
  if (!Refreshing) SettingClick(Setting::Phone1Chan);
}
void TForm1::rgPhone2ChanClick(TObject*) {
  if (!Refreshing) SettingClick(Setting::Phone2Chan);
}

// Tallies and AutoCue are sent even during a refresh: the first refresh
// after start sends both, as the console's values are read.
void TForm1::rgTallyClick(TObject*) { SettingClick(Setting::Tally); }
void TForm1::rgAutoCueClick(TObject*) { SettingClick(Setting::AutoCue); }
