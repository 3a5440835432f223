#include "console/LinkSupervisor.h"

#include <cstdio>

#include "console/CommandChannel.h"
#include "protocol/RegisterMap.h"
#include "serial/AsyncRxThread.h"
#include "serial/Link.h"
#include "window/MainWindow.h"

int PortIndex = 0;
int SelectedFader = 0;
int LastFaderReading = 0;

namespace {

const int NoPortChoice = -1;
// A port chosen while a register read waited; carried out once the step that
// started the read has ended.
int DeferredPortChoice = NoPortChoice;

const int TrackBarTop = 65536;

}  // namespace

void TForm1::Timer1Timer(TObject*) {
  // One waiting read at a time: a tick that falls due inside a wait is
  // dropped; the next one comes soon enough. A closing window ticks no more.
  if (ReadWaiting() || WindowClosing()) return;
  switch (LinkState) {
    case LinkConnectPending:
      LinkState = LinkIdle;
      CloseLink();
      if (!OpenLink(PortIndex)) break;
      RxThread->SetQuiet(true);
      RefreshSettings();
      Timer1->Interval = 300;
      LinkState = LinkPolling;
      if (Memo1->Visible) StayInTerminalView();
      break;
    case LinkPolling:
      PollFader();
      break;
    case LinkRefreshPending:
      RefreshSettings();
      LinkState = LinkPolling;
      break;
    default:
      break;
  }
  RunDeferredPortChoice();
}

void TForm1::PollFader() {
  int reading = ReadRegister(FirstFaderRegister + SelectedFader);
  if (reading == NoReply || reading == LastFaderReading) return;
  ProgressBar1->Position = TrackBarTop - reading;
  LastFaderReading = reading;
  char text[16];
  snprintf(text, sizeof text, "%d", reading);
  eFaderReading->Text = text;
}

void TForm1::COM11Click(TObject*) { PortChoice(0); }
void TForm1::COM21Click(TObject*) { PortChoice(1); }
void TForm1::COM31Click(TObject*) { PortChoice(2); }
void TForm1::COM41Click(TObject*) { PortChoice(3); }

void TForm1::PortChoice(int n) {
  // A choice made or deferred before the close is dropped: the window closes
  // on the link it has.
  if (WindowClosing()) return;
  // Closing the link under a waiting read would pull its port away.
  if (ReadWaiting()) {
    DeferredPortChoice = n;
    return;
  }
  if (PortIndex == n) return;
  CloseLink();
  COM11->Checked = false;
  COM21->Checked = false;
  COM31->Checked = false;
  COM41->Checked = false;
  if (!OpenLink(n)) return;
  PortIndex = n;
  PortMenuItem(n)->Checked = true;
  RxThread->SetQuiet(true);
  RefreshSettings();
  Timer1->Interval = 300;
  LinkState = LinkPolling;
  RunDeferredPortChoice();
}

void TForm1::RunDeferredPortChoice() {
  if (DeferredPortChoice == NoPortChoice) return;
  int n = DeferredPortChoice;
  DeferredPortChoice = NoPortChoice;
  PortChoice(n);
}

TMenuItem* TForm1::PortMenuItem(int n) const {
  TMenuItem* const items[4] = {COM11, COM21, COM31, COM41};
  return items[n];
}

// The terminal was opened before the start-up connect: its echo stays on and
// polling waits until it is closed.
void TForm1::StayInTerminalView() {
  if (RxThread != nullptr) RxThread->SetQuiet(false);
  LinkState = LinkIdle;
}

void TForm1::Refresh1Click(TObject*) { LinkState = LinkRefreshPending; }
