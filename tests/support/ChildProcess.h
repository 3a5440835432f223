// A program started by a test or a benchmark as a user's desktop starts it:
// its own working directory, its own environment, its output in a file. The
// process is killed and reaped when the object goes, so no test leaves one
// behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ChildOptions {
  std::vector<std::string> argv;
  // Set on top of the test's own environment; an empty value removes it.
  std::map<std::string, std::string> environment;
  std::string working_directory;  // empty: the test's own
  std::string output_file;        // standard output and error; empty: /dev/null
  std::string error_file;         // standard error apart; empty: with the output
  bool append_output = false;     // add to the output file rather than begin it anew
  // A descriptor of the test's that the child gets as `pass_fd_as`.
  int pass_fd = -1;
  int pass_fd_as = -1;
};

// How a process ended.
struct ExitStatus {
  bool exited = false;  // false: killed by a signal
  int code = -1;
  int signal = 0;
  // User and system time of all its threads, to the microsecond.
  std::chrono::microseconds cpu_time{0};
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // False when the program could not be started.
  bool Start(const ChildOptions& options);
  // Starts argv[0] in `folder` with the environment of this process, its
  // output added to `log`.
  bool Start(const std::vector<std::string>& argv, const std::string& folder,
             const std::string& log);
  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit status once the process has ended, waiting at most `limit`.
  // It is seen the moment the process ends, so a benchmark can time it.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit);
  void Signal(int signal_number);
  // Asks it to end as a desktop does (SIGTERM) and kills it once `limit`
  // has passed. The time from the request until it had ended; none when it
  // had to be killed or was not running.
  std::optional<std::chrono::duration<double, std::milli>> Stop(
      std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Kills and reaps the process if it still runs.
  void Kill();
  // User and system CPU time the process has used so far.
  std::chrono::milliseconds CpuTime() const;

 private:
  pid_t pid_ = -1;
  std::optional<ExitStatus> status_;
};

// A helper tool run to its end: its exit code and what it printed.
struct ToolResult {
  bool finished = false;  // false: it ran out of time and was killed
  int code = -1;
  std::string output;
};
ToolResult RunTool(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment,
                   std::chrono::milliseconds limit);

// Waits, checking `done` every few milliseconds; false when `limit` passed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

std::string ReadWholeFile(const std::string& path);
