// The link to the console: the open port with its writer and receive thread.
#pragma once

#include "platform/win32/win32.h"

// The open port, or INVALID_HANDLE_VALUE (-1) while no link is open.
extern HANDLE PortHandle;
extern int BaudRate;

// 1 when the link to COM1..COM4 (index 0..3) is open, 0 when the port failed
// to open (the cause is already in the memo). Call CloseLink first.
int OpenLink(int index);
// OpenLink without a word in the memo, for a port tried again in the
// background.
int ReopenLinkQuietly(int index);
// True when the open link's port reports that its device is gone.
bool LinkDeviceGone();
// Ends the writer, then the receive thread, then closes the port. Does
// nothing while no link is open.
void CloseLink();
