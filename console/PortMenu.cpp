// The port menu names the device behind each COM number. The machine's ports
// and ports.conf are looked at again each time the menu opens, so an adapter
// plugged in meanwhile is there to choose. "Ports..." opens the dialog that
// chooses what each COM number opens.
#include <algorithm>
#include <vector>

#include "console/CommandChannel.h"
#include "console/LinkSupervisor.h"
#include "console/PortLabels.h"
#include "console/PortsDialog.h"
#include "serial/Link.h"
#include "serial/ReportMessage.h"
#include "window/MainWindow.h"

namespace {

// The bad lines of ports.conf reported so far: each is reported once while
// it stays in the file.
std::vector<std::string> ReportedConfProblems;

// How often a Ports dialog that had to wait looks whether the read or the
// open has ended.
const unsigned PortsDialogDelayMs = 20;

}  // namespace

void TForm1::COM11Click(TObject*) { PortChoice(0); }
void TForm1::COM21Click(TObject*) { PortChoice(1); }
void TForm1::COM31Click(TObject*) { PortChoice(2); }
void TForm1::COM41Click(TObject*) { PortChoice(3); }

void TForm1::COMPort1Click(TObject*) {
  ports::RemakePortMap();
  LabelPortItems();
}

void TForm1::LabelPortItems() {
  for (int n = 0; n < 4; ++n) {
    PortMenuItem(n)->Caption = PortItemCaption(n + 1, ports::DeviceOfPort(n + 1)).c_str();
  }
  // The labels come from a fresh reading of ports.conf, and its bad lines
  // are told where the engineer looks for what went wrong.
  ReportPortsConfProblems();
}

void TForm1::ReportPortsConfProblems() {
  std::vector<std::string> problems = ports::PortsConfProblems();
  for (const std::string& problem : problems) {
    if (std::find(ReportedConfProblems.begin(), ReportedConfProblems.end(), problem) ==
        ReportedConfProblems.end())
      ReportMessage("%s", problem.c_str());
  }
  ReportedConfProblems = problems;
}

void TForm1::Ports1Click(TObject*) {
  if (WindowClosing()) return;
  // The dialog's message loop would hold a read that waits for its reply,
  // or a port's open, and the polling behind it, until the dialog closes:
  // it opens once the read or the open has ended.
  if (LinkBusy()) {
    if (PortsDialogDelay == nullptr) {
      PortsDialogDelay = new TTimer(this);
      PortsDialogDelay->Interval = PortsDialogDelayMs;
      PortsDialogDelay->OnTimer = [this](TObject*) {
        if (LinkBusy()) return;
        PortsDialogDelay->Enabled = false;
        ShowPortsDialog();
      };
    }
    PortsDialogDelay->Enabled = true;
    return;
  }
  ShowPortsDialog();
}

// OK has kept the rows in ports.conf: the menu and the caption follow the
// new map at once, while the open link stays on the device it has.
void TForm1::ShowPortsDialog() {
  if (WindowClosing()) return;
  TPortsDialog dialog(nullptr);
  dialog.LoadRows(PortHandle != INVALID_HANDLE_VALUE ? LinkDevice : std::string());
  if (dialog.ShowModal() != mrOk || WindowClosing()) return;
  ports::RemakePortMap();
  LabelPortItems();
  ShowLinkState();
}
