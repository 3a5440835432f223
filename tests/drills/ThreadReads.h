// How much a process has read from its line: the bytes read by its threads
// other than the main thread. The window's own reading of fonts and files
// happens on the main thread and is left out.
#pragma once

#include <sys/types.h>

#include <cstddef>

size_t BytesReadBesideTheMainThread(pid_t pid);

// What the main thread itself may take of a flood from the line: the purge
// before each register read drops what has arrived, and a request started
// there takes what is waiting. A flood is being taken once the other
// threads have read all of it but this much.
const size_t MainThreadShareOfAFlood = 64 * 1024;
