#include "serial/OpenPort.h"

#include <string>

#include "serial/PortOpener.h"
#include "serial/ReportMessage.h"

namespace {

// The Windows text first, then the device and the cause in plain words. A
// code without a text of its own is said in words too, with its number:
// the number alone tells the engineer nothing.
void ReportOpenFailure(DWORD code, const std::string& detail) {
  if (code == ERROR_FILE_NOT_FOUND)
    ReportMessage("Port does not exist!");
  else if (code == ERROR_ACCESS_DENIED)
    ReportMessage("Windows denied access!");
  else
    ReportMessage("Port cannot be opened (error %d)!", static_cast<int>(code));
  if (!detail.empty()) ReportMessage("%s", detail.c_str());
}

// The port OpenPort waits for, or -1.
int OpeningIndex = -1;

}  // namespace

HANDLE ReportPortSetup(const PortSetup& setup) {
  if (!setup.created) {
    ReportOpenFailure(setup.open_error, setup.detail);
    return INVALID_HANDLE_VALUE;
  }
  ReportMessage("Port opened..");
  if (setup.setup_failure != nullptr) ReportMessage("%s", setup.setup_failure);
  return setup.port;
}

HANDLE OpenPort(int index, int baud, std::string* device) {
  // The stored port index comes from a file: never read past the table.
  if (index < 0 || index > 3) {
    ReportMessage("Port does not exist!");
    return INVALID_HANDLE_VALUE;
  }
  PortOpener opener;
  opener.Start(index, baud);
  PortSetup setup;
  OpeningIndex = index;
  const bool ended = opener.AwaitHandlingEvents(&setup);
  OpeningIndex = -1;
  if (!ended) return INVALID_HANDLE_VALUE;
  if (device != nullptr) *device = setup.device;
  return ReportPortSetup(setup);
}

bool PortOpenInProgress() { return OpeningIndex >= 0; }

int PortBeingOpened() { return OpeningIndex; }
