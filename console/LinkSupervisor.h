// State of the link supervisor shared with the rest of the program.
#pragma once

#include "ports/PortMap.h"

// The chosen COM port, 0 to 3 for COM1 to COM4.
extern int PortIndex;
// The fader the panel polls, 0 to 9 for faders 1 to 10.
extern int SelectedFader;
// The fader reading shown last.
extern int LastFaderReading;

// What the window names for COM `number` (1 to 4): the device its link was
// opened on while that link is open (the Ports dialog may have given the
// COM number another device since), else the device the port map names now.
ports::PortEntry PortEntryOf(int number);

// A register read waits for its reply, or a port is being opened: the
// window handles its events meanwhile, and must neither start another read
// nor close or open the link, nor show a dialog, whose own loop would hold
// the wait, and the polling behind it, until the dialog closes.
bool LinkBusy();

enum LinkStates { LinkIdle = 0, LinkConnectPending = 1, LinkPolling = 2, LinkRefreshPending = 3 };
