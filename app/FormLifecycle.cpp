// The window's creation and destruction: the chosen port is loaded from the
// port setting file at start and saved there at exit.
#include "app/PortSettingFile.h"
#include "console/ChangeJournal.h"
#include "console/LinkSupervisor.h"
#include "serial/Link.h"
#include "window/MainWindow.h"

namespace {

// No folder: the file lies in the working directory.
const char* const PortSettingFileName = "tesk.cfg";
// How long the close waits for the journal's last lines: a journal that
// another program holds locked longer loses them, as it said.
const std::chrono::milliseconds JournalCloseWait(500);

}  // namespace

void TForm1::FormCreate(TObject*) {
  RxThread = nullptr;
  Tx = nullptr;
  PortIndex = PortIndexFromFile(PortSettingFileName);
  COM11->Checked = false;
  COM21->Checked = false;
  COM31->Checked = false;
  COM41->Checked = false;
  PortMenuItem(PortIndex)->Checked = true;
  LabelPortItems();
  // The first tick of Timer1 opens the link; creating the window does not.
  LinkState = LinkConnectPending;
  ReplyCountdown = 0;
}

void TForm1::FormDestroy(TObject*) {
  CloseLink();
  FlushChangeJournal(JournalCloseWait);
  WritePortSettingFile(PortSettingFileName, PortIndex);
}
