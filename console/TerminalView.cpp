// The terminal view: switching between it and the settings, a typed line
// sent on Enter and journalled, and the Clear button.
#include <memory>
#include <string>

#include "console/ChangeJournal.h"
#include "console/CommandChannel.h"
#include "console/LinkSupervisor.h"
#include "journal/JournalEntry.h"
#include "serial/AsyncRxThread.h"
#include "serial/AsyncTx.h"
#include "serial/Link.h"
#include "window/MainWindow.h"

// The last line sent from the terminal, carriage return included.
String TypedLine;

void TForm1::bTerminalClick(TObject*) {
  if (!Memo1->Visible) {
    if (RxThread != nullptr) RxThread->SetQuiet(false);
    // A connect still pending at start stays pending: the link opens at the
    // first tick and polling waits until the terminal closes.
    if (LinkState != LinkConnectPending) LinkState = LinkIdle;
    Memo1->Visible = true;
    bClearMemo->Visible = true;
    ShowSettingsView(false);
    bTerminal->Caption = "Close Terminal";
    return;
  }
  Memo1->Visible = false;
  bClearMemo->Visible = false;
  ShowSettingsView(true);
  if (RxThread != nullptr) RxThread->SetQuiet(true);
  if (LinkState != LinkConnectPending) LinkState = LinkPolling;
  bTerminal->Caption = "Terminal Window";
}

void TForm1::ShowSettingsView(bool shown) {
  TControl* const settingsView[] = {rgChan1Mic, rgChan2Mic, rgChan3AD,    rgChan4AD,
                                    rgChan9AD,  rgChan10AD, rgPhone1Chan, rgPhone2Chan,
                                    rgTally,    rgAutoCue,  Panel1};
  for (TControl* control : settingsView) control->Visible = shown;
}

void TForm1::Memo1KeyPress(TObject*, char& Key) {
  if (PortHandle == INVALID_HANDLE_VALUE) return;
  if (Key != '\r') return;
  int count = Memo1->Lines->Count;
  String line = count > 0 ? Memo1->Lines->Strings[count - 1] : String();
  TypedLine = line + "\r";
  if (Tx == nullptr || WindowClosing()) return;
  // What goes out: the writer stops at a NUL.
  const std::string typed(TypedLine.c_str());
  auto change =
      std::make_shared<SentChange>(ChangeNote{TypedSetting, std::nullopt, std::nullopt}, 1);
  Tx->Write(typed.c_str(), [change, typed](bool whole) { change->CommandEnded(typed, whole); });
}

void TForm1::bClearMemoClick(TObject*) { Memo1->Clear(); }
