// The lock that lets programs on several desks take turns at one shared
// file: exclusive, on the whole file, let go when the file is closed. On
// Linux flock; on Windows LockFileEx on a byte far past any data, so that
// readers of the file are never kept out while a writer holds it.
#pragma once

// One try at the lock on the open file `fd`, without waiting. True when it
// is taken; false with errno EWOULDBLOCK while another holds it, else with
// errno saying why it cannot be taken.
bool TryLockFile(int fd);
