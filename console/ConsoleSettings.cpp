#include "console/ConsoleSettings.h"

#include <cstdio>

#include "console/CommandChannel.h"
#include "console/FaderLaw.h"
#include "platform/win32/win32.h"
#include "window/MainWindow.h"

int Refreshing = 0;

namespace {

// The setting registers and the bits the groups show.
const int MicRegister = 0x33B;
const int InputRegister = 0x326;
const int Phone1Register = 0x348;
const int Phone2Register = 0x34A;
const int TallyRegister = 0x318;
const int AutoCueRegister = 0x33F;
const int InHandRegister = 0x330;

// The value a phone register takes when its phone is switched off.
const int PhoneOff = 255;

int Bit(int value, int bit) { return (value >> bit) & 1; }

// Item 0 "Mic" when the bit is set, item 1 "Line" when clear.
int MicItem(int value, int bit) { return Bit(value, bit) ? 0 : 1; }

// 1 to 10 name that item; every other value shows "Off".
int PhoneItem(int value) { return value >= 1 && value <= 10 ? value : 0; }

}  // namespace

// Each register is read and its groups set before the next read. A register
// that gave no reply leaves its groups as they are: nothing may be set, and
// so sent, from a value that was never read.
void TForm1::RefreshSettings() {
  Refreshing = 1;
  int v = ReadRegister(MicRegister);
  if (v != NoReply) {
    rgChan1Mic->ItemIndex = MicItem(v, 0);
    rgChan2Mic->ItemIndex = MicItem(v, 1);
  }
  v = ReadRegister(InputRegister);
  if (v != NoReply) {
    rgChan3AD->ItemIndex = Bit(v, 2);
    rgChan4AD->ItemIndex = Bit(v, 3);
    rgChan9AD->ItemIndex = Bit(v, 8);
    rgChan10AD->ItemIndex = Bit(v, 9);
  }
  v = ReadRegister(Phone1Register);
  if (v != NoReply) rgPhone1Chan->ItemIndex = PhoneItem(v);
  v = ReadRegister(Phone2Register);
  if (v != NoReply) rgPhone2Chan->ItemIndex = PhoneItem(v);
  v = ReadRegister(TallyRegister);
  if (v != NoReply) rgTally->ItemIndex = Bit(v, 13);
  v = ReadRegister(AutoCueRegister);
  if (v != NoReply) rgAutoCue->ItemIndex = Bit(v, 2);
  v = ReadRegister(InHandRegister);
  if (v != NoReply) {
    char text[16];
    snprintf(text, sizeof text, "%d", InHandIndexFor(v) * 256);
    eInHand->Text = text;
  }
  Refreshing = 0;
}

void TForm1::rgChan1MicClick(TObject*) {
  if (Refreshing) return;
  SendCommand(rgChan1Mic->ItemIndex == 0 ? "MC 1+!" : "MC 1-!");
}

void TForm1::rgChan2MicClick(TObject*) {
  if (Refreshing) return;
  SendCommand(rgChan2Mic->ItemIndex == 0 ? "MC 2+!" : "MC 2-!");
}

// A digital input serves one channel of its pair: choosing it for one channel
// puts the partner back on its analog input.
void TForm1::DigitalInputClick(TRadioGroup* group, int channel, TRadioGroup* partner) {
  if (Refreshing) return;
  if (group->ItemIndex == 0) {
    SendCommand("AB %.02dA!", channel);
    return;
  }
  SendCommand("AB %.02dB!", channel);
  partner->ItemIndex = 0;
}

void TForm1::rgChan3ADClick(TObject*) { DigitalInputClick(rgChan3AD, 3, rgChan9AD); }
void TForm1::rgChan4ADClick(TObject*) { DigitalInputClick(rgChan4AD, 4, rgChan10AD); }
void TForm1::rgChan9ADClick(TObject*) { DigitalInputClick(rgChan9AD, 9, rgChan3AD); }
void TForm1::rgChan10ADClick(TObject*) { DigitalInputClick(rgChan10AD, 10, rgChan4AD); }

// "Off" stores 255 in the phone's register and has the console save it; the
// console needs a moment between the two.
void TForm1::PhoneOffClick(int phoneRegister) {
  WriteRegister(phoneRegister, PhoneOff);
  Sleep(500);
  SendCommand("SV!");
}

void TForm1::rgPhone1ChanClick(TObject*) {
  if (Refreshing) return;
  int item = rgPhone1Chan->ItemIndex;
  if (item == 0) {
    PhoneOffClick(Phone1Register);
    return;
  }
  SendCommand("M1 %.02dP!", item + 1);
}

void TForm1::rgPhone2ChanClick(TObject*) {
  if (Refreshing) return;
  int item = rgPhone2Chan->ItemIndex;
  if (item == 0) {
    PhoneOffClick(Phone2Register);
    return;
  }
  WriteRegister(Phone2Register, item);
  SendCommand("M2 %.02dP!", item + 1);
}

void TForm1::rgTallyClick(TObject*) { SendCommand(rgTally->ItemIndex == 0 ? "TC -!" : "TC +!"); }

void TForm1::rgAutoCueClick(TObject*) { SendCommand(rgAutoCue->ItemIndex == 0 ? "AQ +!" : "AQ -!"); }
