/*
 * Starts programs with posix_spawn, watches them and collects their exit status and processor
 * time. The state lies in pid_ and status_: Start sets the first and clears the second, and
 * Running or Kill fills status_ when wait4 reaps the child. The other methods ask Running before
 * they signal or wait, so a reaped process number is not used again. RunTool builds on this to run
 * one command to its end and return its output.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/ProcessUsage.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Lays the changes over the test's own environment. An empty value removes the variable, so a
// child cannot be given a variable that is set but empty.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value.empty())
      merged.erase(name);
    else
      merged[name] = value;
  }
  std::vector<std::string> lines;
  for (const auto& [name, value] : merged) lines.push_back(name + "=" + value);
  return lines;
}

// The pointers lead into `texts`, which must outlive them and stay unchanged; the closing null
// marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::chrono::microseconds Microseconds(const timeval& time) {
  return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
}

ExitStatus FromWaitStatus(int status, const rusage& usage) {
  ExitStatus result;
  result.exited = WIFEXITED(status);
  if (result.exited) result.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  // Processor time is user and system time together.
  result.cpu_time = Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime);
  return result;
}

}  // namespace

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const ChildOptions& options) {
  std::vector<std::string> argv = options.argv;
  std::vector<std::string> env = MergedEnvironment(options.environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string output = options.output_file.empty() ? "/dev/null" : options.output_file;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Truncating starts the output afresh, while appending keeps what earlier runs wrote to the same
  // log.
  const int outputMode = options.append_output ? O_APPEND : O_TRUNC;
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | outputMode,
                                   0644);
  // Without a file of its own, standard error becomes a copy of descriptor 1. The two share one
  // file position, so their texts do not overwrite each other.
  if (options.error_file.empty())
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, options.error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (options.pass_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, options.pass_fd, options.pass_fd_as);
  // File actions run in the order they were added, so relative output paths are resolved against
  // the test's folder, before this change takes effect.
  if (!options.working_directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());

  // The child gets a signal mask and dispositions of its own, whatever the
  // test's threads have set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  // The mask and the default dispositions set above take effect only with these flags.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  int error = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(),
                          envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error number directly; on failure pid_ and status_ stay as they were.
  if (error != 0) return false;
  pid_ = pid;
  status_.reset();
  return true;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& folder,
                         const std::string& log) {
  ChildOptions options;
  options.argv = argv;
  options.working_directory = folder;
  options.output_file = log;
  options.append_output = true;
  return Start(options);
}

bool ChildProcess::Running() {
  if (pid_ < 0 || status_) return false;
  int status = 0;
  rusage usage{};
  // WNOHANG makes this a mere look. If the child has ended, the call also reaps it, so the status
  // has to be stored here: it cannot be fetched a second time.
  if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
    status_ = FromWaitStatus(status, usage);
    return false;
  }
  return true;
}

// The process's descriptor becomes readable the moment it ends; without one
// (an old kernel) a look every half millisecond comes close.
std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const int process = Running() ? static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)) : -1;
  while (Running()) {
    // Rounding up turns 0.3 ms into 1, so the loop neither gives up early nor polls with a zero
    // timeout.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (process < 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      continue;
    }
    pollfd ended = {process, POLLIN, 0};
    // The result of poll is not needed, since Running decides at the top of the loop whether the
    // child has ended.
    poll(&ended, 1, static_cast<int>(left.count()));
  }
  if (process >= 0) close(process);
  // This is empty if the limit passed first; the child is then still running and left alone.
  return status_;
}

std::optional<std::chrono::duration<double, std::milli>> ChildProcess::Stop(
    std::chrono::milliseconds limit) {
  if (!Running()) return std::nullopt;
  const auto asked = std::chrono::steady_clock::now();
  kill(pid_, SIGTERM);
  // A child that ignores SIGTERM past the limit is killed, and the empty result tells the caller
  // that it did not stop on request.
  if (!WaitForExit(limit)) {
    Kill();
    return std::nullopt;
  }
  return std::chrono::steady_clock::now() - asked;
}

void ChildProcess::Signal(int signal_number) {
  if (Running()) kill(pid_, signal_number);
}

void ChildProcess::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  rusage usage{};
  // SIGKILL cannot be caught or ignored, so this wait has no limit. It leaves no zombie behind and
  // records the status.
  if (wait4(pid_, &status, 0, &usage) == pid_) status_ = FromWaitStatus(status, usage);
}

std::chrono::milliseconds ChildProcess::CpuTime() const {
  const double seconds = ProcessorSeconds(pid_);
  // A negative reading is passed on as -1 ms; 0.25 s becomes 250.
  return std::chrono::milliseconds(seconds < 0 ? -1 : std::llround(seconds * 1000));
}

ToolResult RunTool(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment,
                   std::chrono::milliseconds limit) {
  ToolResult result;
  char pattern[] = "/tmp/brennick-tool-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd < 0) return result;
  // Only the unique name is needed, as the child opens the file itself.
  close(fd);
  ChildProcess tool;
  ChildOptions options;
  options.argv = argv;
  options.environment = environment;
  options.output_file = pattern;
  if (tool.Start(options)) {
    std::optional<ExitStatus> status = tool.WaitForExit(limit);
    // This does nothing after a normal end. After a timeout it stops the tool before its output is
    // read and the file removed.
    tool.Kill();
    result.finished = status.has_value();
    // A tool ended by a signal counts as finished but has code -1.
    result.code = status && status->exited ? status->code : -1;
  }
  result.output = ReadWholeFile(pattern);
  unlink(pattern);
  return result;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so it gets one try even with a limit of zero.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}
