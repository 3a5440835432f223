// Ctrl-C and Ctrl-Break in a Windows console ask brennick-ctl to stop, as
// Ctrl-C and SIGTERM do on Linux. Windows calls the handler on a thread of
// its own; the handler only sets the request, which every wait looks at
// within a moment, and tells Windows that the program ends by itself.
#include <windows.h>

#include <atomic>

#include "ctl/StopSignals.h"

namespace {

// The shell's numbers on Linux, so that a script reads the same status on
// both: Ctrl-C as SIGINT (2), Ctrl-Break as SIGTERM (15).
const int CtrlCNumber = 2;
const int CtrlBreakNumber = 15;

std::atomic<bool> Stop{false};
std::atomic<int> StopEvent{0};

BOOL WINAPI OnControlEvent(DWORD event) {
  int number = 0;
  if (event == CTRL_C_EVENT)
    number = CtrlCNumber;
  else if (event == CTRL_BREAK_EVENT)
    number = CtrlBreakNumber;
  else
    // Closing the console, logging off and shutting down end the process
    // when the handler returns, whatever it does: Windows' own way.
    return FALSE;
  int none = 0;
  StopEvent.compare_exchange_strong(none, number);
  Stop = true;
  return TRUE;
}

}  // namespace

void CatchStopSignals() { SetConsoleCtrlHandler(OnControlEvent, TRUE); }

bool StopRequested() { return Stop; }

bool StopSignalled() { return StopEvent != 0; }

int StopStatus() { return 128 + StopEvent; }

const char* StopSignalName() { return StopEvent == CtrlCNumber ? "Ctrl-C" : "Ctrl-Break"; }

void RequestStop() { Stop = true; }
