#include "ctl/StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int signal) {
  if (StopSignal == 0) StopSignal = signal;
}

void Catch(int signal) {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted calls go on: every wait is short, and each looks at the
  // request when it ends.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchStopSignals() {
  Catch(SIGINT);
  Catch(SIGTERM);
  // A reader of the output that goes away ends the output, not the program:
  // the port must still be closed properly.
  std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return StopSignal != 0; }

int StopStatus() { return 128 + StopSignal; }
