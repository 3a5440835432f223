// The console settings shown as radio groups.
#pragma once

// 1 while RefreshSettings sets the groups: most setting handlers then send
// nothing.
extern int Refreshing;
