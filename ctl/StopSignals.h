// Ctrl-C and SIGTERM ask brennick-ctl to stop; the watching commands see the
// request between two reads and end cleanly, closing the port.
#pragma once

void CatchStopSignals();
bool StopRequested();
// 128 and the number of the signal that asked to stop: 130 for Ctrl-C
// (SIGINT), 143 for SIGTERM.
int StopStatus();
// Asks every wait that heeds stop requests to end, as a stop signal does but
// without one: for a run whose time is up.
void RequestStop();
