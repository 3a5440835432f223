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

}  // namespace

void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  // A reader of the output that goes away ends the output, not the program:
  // the port must still be closed properly.
  std::signal(SIGPIPE, SIG_IGN);
}

bool StopRequested() { return Stop; }

int StopStatus() { return 128 + StopSignal; }

void RequestStop() { Stop = true; }
