// The Ports dialog's handlers: a row's choice, its Test on a thread of its
// own, and OK, which keeps the rows in ports.conf.
#include "console/PortsDialog.h"

#include <vector>

#include "console/PortTest.h"
#include "console/PortsDialogRows.h"
#include "ports/PortMap.h"
#include "ports/PortsConfFile.h"
#include "serial/Link.h"

struct PortsDialogState {
  std::vector<RowItem> items[PortRows];
  PortTestRun tests[PortRows];
  std::string openDevice;
  // Each row's name as the dialog showed it: OK writes only the rows that
  // differ from it.
  std::string shown[PortRows];
};

namespace {

bool IsNetwork(RowKind kind) { return kind == RowKind::RawTcp || kind == RowKind::Rfc2217; }

}  // namespace

TPortsDialog::TPortsDialog(TComponent* Owner)
    : TPortsDialogForm(Owner), State(std::make_unique<PortsDialogState>()) {
  BuildLayout();
}

// A test still under way is left to end by itself.
TPortsDialog::~TPortsDialog() = default;

void TPortsDialog::LoadRows(const std::string& openDevice) {
  State->openDevice = openDevice;
  const std::vector<ports::PortEntry> devices = ports::SerialDevicesNow();
  for (int row = 0; row < PortRows; ++row) {
    const std::string current = ports::PortsConfName(row + 1);
    State->items[row] = RowItems(devices, current);
    Choice[row]->Items->Clear();
    for (const RowItem& item : State->items[row]) Choice[row]->Items->Add(item.caption.c_str());
    RowChoice choice = ChoiceForName(State->items[row], current);
    Choice[row]->ItemIndex = choice.item;
    Host[row]->Text = choice.host.c_str();
    PortNumber[row]->Text = choice.port.c_str();
    ShowRowKind(row);
    State->shown[row] = RowName(row);
  }
  FileLabel->Caption = ("Kept in " + ports::PortsConfPath()).c_str();
}

int TPortsDialog::RowOf(TObject* sender) const {
  for (int row = 0; row < PortRows; ++row) {
    if (sender == Choice[row] || sender == Test[row]) return row;
  }
  return 0;
}

std::string TPortsDialog::RowName(int row) const {
  int item = Choice[row]->ItemIndex;
  if (item < 0 || item >= static_cast<int>(State->items[row].size())) return std::string();
  return NameForChoice(State->items[row][static_cast<size_t>(item)], String(Host[row]->Text).str(),
                       String(PortNumber[row]->Text).str());
}

// Host and port count only for a network port, and their captions say so
// too; the note says what the row leads to besides the choice itself.
void TPortsDialog::ShowRowKind(int row) {
  int item = Choice[row]->ItemIndex;
  RowKind kind = item >= 0 ? State->items[row][static_cast<size_t>(item)].kind : RowKind::Automatic;
  const bool network = IsNetwork(kind);
  HostLabel[row]->Enabled = network;
  Host[row]->Enabled = network;
  PortNumberLabel[row]->Enabled = network;
  PortNumber[row]->Enabled = network;
  std::string note;
  if (ports::SourceOfPort(row + 1) == ports::PortSource::kEnvironment) {
    note = ports::PortVariable(row + 1) + " is set to " + ports::DeviceOfPort(row + 1).device +
           ", and it wins over this choice while it is set";
  } else if (kind == RowKind::Automatic) {
    note = "Found now: " + ports::PortDeviceLabel(ports::DiscoveredPort(row + 1));
  }
  Note[row]->Caption = note.c_str();
}

void TPortsDialog::ChoiceChange(TObject* Sender) {
  int row = RowOf(Sender);
  ShowRowKind(row);
  Result[row]->Text = "";
}

void TPortsDialog::TestClick(TObject* Sender) {
  int row = RowOf(Sender);
  if (State->tests[row].Running()) return;
  std::string name = RowName(row);
  std::string device = name.empty() ? ports::DiscoveredPort(row + 1).device : name;
  std::string problem =
      device.empty() ? "no serial port found for it" : ports::PortNameProblem(device);
  if (!problem.empty()) {
    Result[row]->Text = problem.c_str();
    return;
  }
  // The link's own port is never opened a second time: a local port would
  // refuse it, and a server that serves one client would drop the link. The
  // link may open a port while the dialog is shown (the start-up connect, a
  // lost port tried again), so it is asked again at each Test.
  if (SamePort(device, State->openDevice) || SamePort(device, LinkDevice)) {
    Result[row]->Text = "in use: the window's link has this port open, so it is not tested";
    return;
  }
  if (SamePort(device, DeviceBeingOpened())) {
    Result[row]->Text = "in use: the window's link is opening this port, so it is not tested";
    return;
  }
  State->tests[row].Start(device);
  Result[row]->Text = "testing...";
  Test[row]->Enabled = false;
  TestTimer->Enabled = true;
}

void TPortsDialog::TestTimerTimer(TObject*) {
  bool running = false;
  for (int row = 0; row < PortRows; ++row) {
    PortTestResult result;
    if (State->tests[row].Take(&result)) {
      Result[row]->Text = result.text.c_str();
      Test[row]->Enabled = true;
    }
    running = running || State->tests[row].Running();
  }
  if (!running) TestTimer->Enabled = false;
}

// A row that names no usable port keeps the dialog open and says why in its
// result line. ports.conf is written only when a row changed, and then only
// the lines of the rows that changed: the file may have been edited by hand,
// or by another program while the dialog was open.
void TPortsDialog::OKButtonClick(TObject*) {
  ports::PortChanges changes;
  bool changed = false;
  for (int row = 0; row < PortRows; ++row) {
    const std::string name = RowName(row);
    std::string problem = name.empty() ? std::string() : ports::PortNameProblem(name);
    if (!problem.empty()) {
      Result[row]->Text = problem.c_str();
      return;
    }
    if (name == State->shown[row]) continue;
    changes[row] = name;
    changed = true;
  }
  std::string error;
  if (changed && !ports::UpdatePortsConf(ports::PortsConfPath(), changes, &error)) {
    FileLabel->Caption = ("Not kept: " + error).c_str();
    return;
  }
  ModalResult = mrOk;
}
