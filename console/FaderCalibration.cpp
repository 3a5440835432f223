#include <cstdio>

#include "console/CommandChannel.h"
#include "console/LinkSupervisor.h"
#include "protocol/Commands.h"
#include "protocol/FaderArithmetic.h"
#include "protocol/FaderLaw.h"
#include "protocol/RegisterMap.h"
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

void TForm1::bTrimClick(TObject*) {
  int trim = TrimValue(TrackBarValue(ProgressBar1->Position));
  if (AllFaders->Checked) {
    for (int n = 1; n <= FaderCount; ++n) SendCommand("TR %.02d%.04X!", n, trim);
    return;
  }
  SendCommand("TR %.02d%.04X!", SelectedFader + 1, trim);
}

void TForm1::Button1Click(TObject*) {
  WriteRegister(InHandRegister, ResetInHandValue());
  if (AllFaders->Checked) {
    for (int n = 1; n <= FaderCount; ++n) SendCommand("TR %.02d2000!", n);
  } else {
    SendCommand("TR %.02d2000!", SelectedFader + 1);
  }
  LinkState = LinkRefreshPending;
}

void TForm1::bInHandClick(TObject*) {
  int v = TrackBarValue(ProgressBar1->Position);
  WriteRegister(InHandRegister, InHandValueFor(v));
  char text[16];
  snprintf(text, sizeof text, "%d", v);
  eInHand->Text = text;
  SendCommand("%s", SaveCommand);
}

void TForm1::NumLabelClick(TObject*) {
  bool show = !bInHand->Visible;
  bInHand->Visible = show;
  eInHand->Visible = show;
  eFaderReading->Visible = show;
  Label2->Visible = show;
  Label3->Visible = show;
}
