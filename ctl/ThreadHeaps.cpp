/*
 * Limits glibc's malloc to a single arena.
 */
#include "ctl/ThreadHeaps.h"

#include <malloc.h>

// Call before starting threads: arenas already made stay.
void ShareOneHeap() { mallopt(M_ARENA_MAX, 1); }
