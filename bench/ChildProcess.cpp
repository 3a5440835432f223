/*
 * Starts a program with fork and exec, polls and ends it, and reads its processor time and memory
 * figures from /proc. The pid is the state the process methods share: Running clears it once the
 * child has been reaped, and both stop methods rely on that to see the end.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& folder,
                         const std::string& log) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Opened before chdir, so a relative log path is resolved in the parent's working directory.
    // Appending keeps the output of earlier runs.
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    if (chdir(folder.c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  pid_ = pid;
  // True means that the fork worked. A failed chdir or execv shows later, as a child that has
  // already ended.
  return pid > 0;
}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // Zero means still alive. Otherwise the child is reaped and its pid forgotten, because the
  // system may give that number to another process.
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  pid_ = -1;
  return false;
}

double ChildProcess::StopTimed() {
  if (!Running()) return -1;
  auto asked = std::chrono::steady_clock::now();
  kill(pid_, SIGTERM);
  while (Running()) {
    // Past 10 s the timing is given up; Stop asks again and allows a further 10 s before it kills.
    if (std::chrono::steady_clock::now() - asked >= std::chrono::seconds(10)) {
      Stop();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
}

void ChildProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      // SIGKILL cannot be caught, so the wait may block.
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

double ClockTickSeconds() { return 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK)); }

double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold blanks: count fields after its end.
  size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  // After the name: state is field 3, utime field 14, stime field 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stoll(field);
    if (number == 15) stime = std::stoll(field);
  }
  // With 100 ticks a second, 150 user and 50 system ticks give 2.0 s.
  return static_cast<double>(utime + stime) * ClockTickSeconds();
}

double ScheduledSeconds(pid_t pid) {
  namespace fs = std::filesystem;
  double seconds = 0;
  std::error_code error;
  for (const fs::directory_entry& task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long on_cpu_ns = 0;
    // A thread that ended since the listing has no readable count and adds nothing.
    if (schedstat >> on_cpu_ns) seconds += static_cast<double>(on_cpu_ns) * 1e-9;
  }
  return seconds;
}

long StatusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon makes the whole name match; stol then skips the blanks and stops at the unit, so
    // "VmRSS:   5120 kB" gives 5120.
    if (line.rfind(field + ":", 0) != 0) continue;
    return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}
