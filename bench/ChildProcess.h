// A program started by a benchmark, and what /proc tells about it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] with the rest as arguments in `folder`, its output to
  // `log`, with the environment of this process.
  bool Start(const std::vector<std::string>& argv, const std::string& folder,
             const std::string& log);
  pid_t Pid() const { return pid_; }
  bool Running();
  // Asks it to end as a desktop does (SIGTERM); kills it after 10 s.
  void Stop();
  // The same, timed: milliseconds from the request until the process has
  // ended; -1 when it had to be killed.
  double StopTimed();

 private:
  pid_t pid_ = -1;
};

// Processor time used so far by all threads of the process, in seconds
// (user plus system, from /proc/PID/stat; the kernel counts in clock ticks).
double ProcessorSeconds(pid_t pid);
double ClockTickSeconds();
// The same to the nanosecond, from the scheduler's count of each thread that
// lives now (/proc/PID/task/*/schedstat); threads that ended are missing.
double ScheduledSeconds(pid_t pid);
// A "Vm..." line of /proc/PID/status in kilobytes; -1 when missing.
long StatusKilobytes(pid_t pid, const std::string& field);
