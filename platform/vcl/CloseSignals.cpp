// Close signals. The handler itself does nothing but write one byte; the main
// thread closes the window when its event loop reads it.
#include "platform/vcl/CloseSignals.h"

#include <signal.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/WakePipe.h"

namespace {

const int closeSignals[] = {SIGTERM, SIGINT, SIGHUP};

void OnCloseSignal(int signalNumber) { WakeMainThread(static_cast<unsigned char>(signalNumber)); }

}  // namespace

void InstallCloseSignals() {
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signalNumber : closeSignals) sigaction(signalNumber, &action, nullptr);
}

void HandleCloseSignal(int signalNumber) {
  // A signal during the shutdown is the same request again: the shutdown
  // already under way closes the link and stores the port, and must finish.
  if (Application != nullptr && Application->Terminated()) return;
  TForm* mainForm = Application != nullptr ? Application->MainForm() : nullptr;
  if (mainForm != nullptr) {
    mainForm->Close();
    return;
  }
  // No window to close: end the way the signal would have without us.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
  raise(signalNumber);
}
