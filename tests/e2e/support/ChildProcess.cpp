/*
 * Starts programs with posix_spawn, watches them and collects how they ended. Start prepares the
 * arguments, environment, redirections and signal state; pid_ and status_ then carry the child
 * from one call to the next. A child can be reaped only once, so Running and Kill keep the decoded
 * status in status_ as soon as waitpid delivers it, and later calls answer from there. WaitForExit
 * and Signal go through Running for the same reason. RunTool wraps one complete run and hands back
 * its output through a temporary file.
 */
#include "tests/e2e/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// An empty value removes a variable instead of setting it to nothing, so {"DISPLAY", ""} leaves
// the child without DISPLAY. The map keeps one entry per name, so a change replaces what was
// inherited.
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

// The pointers lead into the strings' own buffers, so `texts` must outlive them unchanged. The
// closing null marks the end of the array for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

ExitStatus FromWaitStatus(int status) {
  ExitStatus result;
  result.exited = WIFEXITED(status);
  if (result.exited) result.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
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
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added: descriptor 1 must be open already before it is
  // duplicated as 2.
  if (options.error_file.empty())
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, options.error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The duplicate made in the child does not inherit close-on-exec, so a pipe opened with
  // O_CLOEXEC reaches the program under this number only.
  if (options.pass_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, options.pass_fd, options.pass_fd_as);
  // Added after the opens, so relative output paths count from the parent's folder, while a
  // relative argv[0] counts from the new one.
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
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  // Unlike posix_spawnp this does not search PATH, so argv must hold at least one entry and begin
  // with a path. The error comes back as the result, not in errno.
  int error = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(),
                          envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return false;
  pid_ = pid;
  status_.reset();
  return true;
}

bool ChildProcess::Running() {
  if (pid_ < 0 || status_) return false;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs; only its own pid means that it has
  // ended and is now reaped.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = FromWaitStatus(status);
    return false;
  }
  return true;
}

std::optional<ExitStatus> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  // The outcome of the wait is left aside because status_ tells it: still empty when the limit
  // passed first.
  WaitFor([this] { return !Running(); }, limit);
  return status_;
}

void ChildProcess::Signal(int signal_number) {
  // Running reaps a child that has ended, so the signal cannot go to a stranger that was given the
  // same pid.
  if (Running()) kill(pid_, signal_number);
}

void ChildProcess::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // This wait may block because SIGKILL cannot be caught or ignored; it also keeps the child from
  // staying a zombie.
  if (waitpid(pid_, &status, 0) == pid_) status_ = FromWaitStatus(status);
}

std::chrono::milliseconds ChildProcess::CpuTime() const {
  // Fields 14 and 15 of /proc/PID/stat, after the command name in brackets.
  std::string stat = ReadWholeFile("/proc/" + std::to_string(pid_) + "/stat");
  // The command name may itself contain brackets, so the last one is looked for.
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::chrono::milliseconds(-1);
  unsigned long user = 0, system = 0;
  // Two characters past the bracket stands field 3, the state; eleven fields are skipped, 3 to 13.
  if (std::sscanf(stat.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                  &user, &system) != 2)
    return std::chrono::milliseconds(-1);
  const long ticks = sysconf(_SC_CLK_TCK);
  // At 100 ticks a second, 250 ticks give 250 * 1000 / 100 = 2500 ms; dividing first would lose
  // the fraction.
  return std::chrono::milliseconds(static_cast<long long>((user + system) * 1000 / ticks));
}

ToolResult RunTool(const std::vector<std::string>& argv,
                   const std::map<std::string, std::string>& environment,
                   std::chrono::milliseconds limit) {
  ToolResult result;
  char pattern[] = "/tmp/brennick-tool-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd < 0) return result;
  close(fd);
  ChildProcess tool;
  ChildOptions options;
  options.argv = argv;
  options.environment = environment;
  options.output_file = pattern;
  if (tool.Start(options)) {
    std::optional<ExitStatus> status = tool.WaitForExit(limit);
    // Does nothing after a normal end; after a timeout it stops the tool before its output is
    // read.
    tool.Kill();
    result.finished = status.has_value();
    result.code = status && status->exited ? status->code : -1;
  }
  result.output = ReadWholeFile(pattern);
  unlink(pattern);
  return result;
}

// The condition is tested before the clock, so it is asked at least once even with a limit of
// zero.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
