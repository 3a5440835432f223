#include "console/LinkSupervisor.h"

#include <cstdio>

#include "console/CommandChannel.h"
#include "console/PortLabels.h"
#include "protocol/RegisterMap.h"
#include "serial/AsyncRxThread.h"
#include "serial/Link.h"
#include "serial/OpenPort.h"
#include "serial/ReportMessage.h"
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
const int LostPortRetryMs = 2000;
// How soon a try whose open is still under way is looked at again: a server
// that takes a little longer than the try waits (RFC 2217 negotiates for
// some 50 ms) must not cost the console's return a whole retry period.
const int ReopenLookMs = 100;

}  // namespace

bool LinkBusy() { return ReadWaiting() || PortOpenInProgress(); }

ports::PortEntry PortEntryOf(int number) {
  ports::PortEntry mapped = ports::DeviceOfPort(number);
  const bool linkOpen = PortHandle != INVALID_HANDLE_VALUE && number == PortIndex + 1;
  if (!linkOpen || LinkDevice.empty() || LinkDevice == mapped.device) return mapped;
  return ports::EntryForDevice(LinkDevice);
}

void TForm1::Timer1Timer(TObject*) {
  // One waiting read at a time, and nothing while a port opens: a tick that
  // falls due inside a wait is dropped; the next one comes soon enough. A
  // closing window ticks no more.
  if (LinkBusy() || WindowClosing()) return;
  if (LinkDeviceGone()) LoseLink();
  if (RetryingLostPort)
    RetryLostPort();
  else
    StepLinkState();
  ShowLinkState();
  RunDeferredPortChoice();
  RunDeferredFileAction();
}

void TForm1::StepLinkState() {
  switch (LinkState) {
    case LinkConnectPending:
      LinkState = LinkIdle;
      CloseLink();
      if (!OpenLinkTo(PortIndex)) break;
      ReadBackAndPoll();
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

void TForm1::PortChoice(int n) {
  // A choice made or deferred before the close is dropped: the window closes
  // on the link it has.
  if (WindowClosing()) return;
  // Closing the link under a waiting read would pull its port away, and an
  // open under way finishes first.
  if (LinkBusy()) {
    DeferredPortChoice = n;
    return;
  }
  // The open port stays as it is; a port whose link is not open (it failed,
  // or its device went away) is opened again.
  if (PortIndex == n && PortHandle != INVALID_HANDLE_VALUE) return;
  RetryingLostPort = false;
  StopReopening();
  CloseLink();
  COM11->Checked = false;
  COM21->Checked = false;
  COM31->Checked = false;
  COM41->Checked = false;
  if (OpenLinkTo(n)) {
    PortIndex = n;
    PortMenuItem(n)->Checked = true;
    ReadBackAndPoll();
  }
  ShowLinkState();
  RunDeferredPortChoice();
  RunDeferredFileAction();
}

bool TForm1::OpenLinkTo(int n) {
  ShownPort = n;
  if (OpenLink(n)) return true;
  Condition = LinkCondition::CannotOpen;
  return false;
}

// After every successful connect: the console's settings, then the fader.
// The reads can take seconds when the console does not answer, so the
// caption names the new port at once.
void TForm1::ReadBackAndPoll() {
  RxThread->SetQuiet(true);
  ShowLinkState(LinkCondition::Connecting);
  RefreshSettings();
  Timer1->Interval = 300;
  LinkState = LinkPolling;
}

// The adapter was pulled out or the far end went away: reads and writes on
// this port can only fail from now on, so it is closed and tried again.
void TForm1::LoseLink() {
  ports::PortEntry lost = PortEntryOf(PortIndex + 1);
  CloseLink();
  RetryingLostPort = true;
  ShownPort = PortIndex;
  Condition = LinkCondition::Lost;
  Timer1->Interval = LostPortRetryMs;
  ReportMessage("%s lost: its device is gone; trying again every %d seconds",
                PortAndDevice(PortIndex + 1, lost).c_str(), LostPortRetryMs / 1000);
}

// One quiet try per tick: a failed try adds no line.
void TForm1::RetryLostPort() {
  if (!ReopenLinkQuietly(PortIndex)) {
    Timer1->Interval = ReopenUnderWay() ? ReopenLookMs : LostPortRetryMs;
    return;
  }
  RetryingLostPort = false;
  // The adapter may be back under another kernel name.
  ports::RemakePortMap();
  LabelPortItems();
  ReportMessage("%s back: reading every setting again",
                PortAndDevice(PortIndex + 1, PortEntryOf(PortIndex + 1)).c_str());
  ReadBackAndPoll();
  if (Memo1->Visible) StayInTerminalView();
}

void TForm1::ShowLinkState() {
  if (PortHandle == INVALID_HANDLE_VALUE) return ShowLinkState(Condition);
  switch (LastReadOutcome()) {
    case ReadOutcome::Value:
      return ShowLinkState(LinkCondition::Connected);
    case ReadOutcome::Unreadable:
      return ShowLinkState(LinkCondition::RepliesUnreadable);
    case ReadOutcome::NoReply:
      return ShowLinkState(LinkCondition::NoReply);
  }
}

void TForm1::ShowLinkState(LinkCondition condition) {
  Condition = condition;
  String caption = LinkCaption(ShownPort + 1, PortEntryOf(ShownPort + 1), Condition).c_str();
  if (String(Caption) != caption) Caption = caption;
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
