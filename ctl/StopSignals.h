// Ctrl-C and SIGTERM ask brennick-ctl to stop; on Windows Ctrl-C and
// Ctrl-Break (ctl/windows/). Nothing waits longer than a moment without
// looking at the request, so every command ends within a second of it,
// closing its port, with the shell's status for the signal.
#pragma once

void CatchStopSignals();
bool StopRequested();
// A stop signal came; RequestStop alone sends none.
bool StopSignalled();
// 128 and the number of the signal that asked to stop: 130 for Ctrl-C
// (SIGINT), 143 for SIGTERM; on Windows 130 for Ctrl-C, 143 for Ctrl-Break.
int StopStatus();
// "SIGINT" or "SIGTERM" (on Windows "Ctrl-C" or "Ctrl-Break"): what asked
// to stop.
const char* StopSignalName();
// Asks every wait that heeds stop requests to end, as a stop signal does but
// without one: for a run whose time is up.
void RequestStop();
