#include "ctl/StopSignals.h"

#include <atomic>
#include <csignal>

namespace {

// Lock-free atomics may be written in a signal handler, and the threads of a
// facility check read them while the main thread may write them.
std::atomic<bool> Stop{false};
std::atomic<int> StopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the stop flags are set in a signal handler");

void OnStopSignal(int signalNumber) {
  int none = 0;
  StopSignal.compare_exchange_strong(none, signalNumber);
  Stop = true;
}

void Catch(int signalNumber) {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted calls go on: every wait is short, and each looks at the
  // request when it ends.
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void CatchStopSignals() {
  Catch(SIGINT);
  Catch(SIGTERM);
  // A reader of the output that goes away ends the output, not the program:
  // the port must still be closed properly.
  std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return Stop; }

bool StopSignalled() { return StopSignal != 0; }

int StopStatus() { return 128 + StopSignal; }

const char* StopSignalName() { return StopSignal == SIGINT ? "SIGINT" : "SIGTERM"; }

void RequestStop() { Stop = true; }
