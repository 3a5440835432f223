// What /proc tells about a running process: its processor time and the
// figures of its status file, for tests and benchmarks that watch a program.
#pragma once

#include <sys/types.h>

#include <string>

// Processor time used so far by all threads of the process, in seconds
// (user plus system, from /proc/PID/stat; the kernel counts in clock ticks);
// -1 when /proc does not tell.
double ProcessorSeconds(pid_t pid);
double ClockTickSeconds();
// The same to the nanosecond, from the scheduler's count of each thread that
// lives now (/proc/PID/task/*/schedstat); threads that ended are missing.
double ScheduledSeconds(pid_t pid);
// A number of /proc/PID/status ("VmHWM" in kilobytes, "Threads",
// "voluntary_ctxt_switches"); -1 when missing.
long StatusNumber(pid_t pid, const std::string& field);
// How often the threads that live now were switched out, of their own
// accord or not: the wake-ups they cost (/proc/PID/task/*/status).
long ContextSwitches(pid_t pid);
