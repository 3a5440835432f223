// A pipe that wakes the main thread's event loop from another thread or from
// a signal handler. A zero byte means "Synchronize requests wait"; any other
// byte is the number of a signal that asks the program to close.
#pragma once

// Opens the pipe and watches it from the main thread's event loop.
void OpenWakePipe();

// Async-signal-safe; does nothing before the pipe is open.
void WakeMainThread(unsigned char reason);
