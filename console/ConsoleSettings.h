// The console settings shown as radio groups.
#pragma once

// 1 while RefreshSettings sets the groups: most setting handlers then send
// nothing.
extern int Refreshing;

// 1 while the groups are set to show what was read for a setting file's
// save, compare or load: then no setting handler sends.
extern int ShowingConsole;

// The in-hand register as last read or written, or -1 before either.
extern int LastInHandValue;
