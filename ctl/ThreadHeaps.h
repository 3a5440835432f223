// How the C library's heap serves brennick-ctl's threads.
#pragma once

// One heap for every thread. glibc would give each thread that allocates a
// heap of its own, and making one costs more processor time than a
// console's seven register reads; a check of many consoles starts two
// threads for each. The Windows C runtime has one heap for the process
// already (ctl/windows/).
void ShareOneHeap();
