// SIGTERM, SIGINT and SIGHUP close the main window as its close box does, so
// the form's OnDestroy still runs and the port setting file is written.
#pragma once

// Installs the handlers; they only write the signal number to the wake pipe.
void InstallCloseSignals();

// Runs on the main thread when the wake pipe carries a signal number.
void HandleCloseSignal(int signalNumber);
