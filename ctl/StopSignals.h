// Ctrl-C and SIGTERM ask brennick-ctl to stop; the watching commands see the
// request between two reads and end cleanly, closing the port.
#pragma once

void CatchStopSignals();
bool StopRequested();
