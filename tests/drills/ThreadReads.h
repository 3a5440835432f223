// How much a process has read from its line: the bytes read by its threads
// other than the main thread. The window's own reading of fonts and files
// happens on the main thread and is left out.
#pragma once

#include <sys/types.h>

#include <cstddef>

size_t BytesReadBesideTheMainThread(pid_t pid);
