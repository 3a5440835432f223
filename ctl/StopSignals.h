// Ctrl-C and SIGTERM ask brennick-ctl to stop; the watching commands see the
// request between two reads and end cleanly, closing the port.
#pragma once

void CatchStopSignals();
bool StopRequested();
// The signal that asked to stop (SIGINT, SIGTERM), or 0.
int StopSignal();
// Asks every wait that heeds stop requests to end, as a stop signal does: for
// a run whose time is up.
void RequestStop();
