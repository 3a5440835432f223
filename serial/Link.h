// The link to the console: the open port with its writer and receive thread.
#pragma once

#include <string>

#include "platform/WindowsCalls.h"

// The open port, or INVALID_HANDLE_VALUE (-1) while no link is open.
extern HANDLE PortHandle;
// The device the open port reached ("/dev/ttyUSB0", "tcp:studio3:4001"):
// the Ports dialog may give its COM port another since. Empty while no link
// is open.
extern std::string LinkDevice;
extern int BaudRate;

// 1 when the link to COM1..COM4 (index 0..3) is open, 0 when the port failed
// to open (the cause is already in the memo). Call CloseLink first. The
// window handles its events while the port opens (OpenPort).
int OpenLink(int index);
// OpenLink without a word in the memo, for a port tried again in the
// background. The port is opened and set up on a thread of its own, so a
// port that is slow to open (a network host that does not answer) never
// holds up the window: a call that finds the open still under way returns
// 0, and a later call takes its result.
int ReopenLinkQuietly(int index);
// The device of a port that the link is opening now: the window's own open,
// or a lost port tried again in the background; empty when neither is under
// way. Whatever else would open that device (the Ports dialog's Test)
// leaves it alone meanwhile.
std::string DeviceBeingOpened();
// Whether the last try of ReopenLinkQuietly left its open under way.
bool ReopenUnderWay();
// Ends the tries of ReopenLinkQuietly: an open still under way is dropped.
void StopReopening();
// True when the open link's port reports that its device is gone, or that
// a write could not get through within its limit.
bool LinkDeviceGone();
// Ends the writer, then the receive thread, then closes the port. Does
// nothing while no link is open.
void CloseLink();
