#include "ctl/ThreadHeaps.h"

// The C runtime's heap is the process's one heap, shared by its threads:
// nothing to set.
void ShareOneHeap() {}
