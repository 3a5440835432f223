// The one QApplication behind the class library, created on first need on
// the thread that becomes the main thread.
#pragma once

// Creates the QApplication with the classic look and the main thread's wake
// pipe, unless it exists. Must be called on the main thread.
void EnsureQtApplication();

// True on the thread that created the QApplication (or before it exists).
bool IsMainThread();
