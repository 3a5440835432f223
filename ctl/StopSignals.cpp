#include "ctl/StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t Stop = 0;

void OnStopSignal(int) { Stop = 1; }

}  // namespace

void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  // A reader of the output that goes away ends the output, not the program:
  // the port must still be closed properly.
  std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return Stop != 0; }
