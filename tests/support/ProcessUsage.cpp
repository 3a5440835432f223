/*
 * Samples processor time and status figures by parsing text files under /proc. ProcessorSeconds
 * reads one file for the whole process, while ScheduledSeconds and ContextSwitches list the
 * threads with Tasks and add up a figure from each. Nothing is kept between calls, so a caller
 * measures a span by subtracting two readings.
 */
#include "tests/support/ProcessUsage.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

double ClockTickSeconds() { return 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK)); }

double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold blanks: count fields after its end.
  size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  // Skips the parenthesis and the blank after it: from "42 (a b) S 1" the first field read is "S".
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  // After the name: state is field 3, utime field 14, stime field 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) utime = std::stoll(field);
    if (number == 15) stime = std::stoll(field);
  }
  // At 100 ticks a second, utime 150 and stime 50 make 2 seconds.
  return static_cast<double>(utime + stime) * ClockTickSeconds();
}

namespace {

// The threads of the process that live now: /proc/PID/task/TID.
std::vector<std::filesystem::path> Tasks(pid_t pid) {
  std::vector<std::filesystem::path> tasks;
  // If the folder cannot be opened, as when the process has gone, the list stays empty instead of
  // an exception being thrown.
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    tasks.push_back(task.path());
  return tasks;
}

long StatusNumberIn(const std::filesystem::path& status_file, const std::string& field) {
  std::ifstream status(status_file);
  std::string line;
  while (std::getline(status, line)) {
    // The match must start the line and end at the colon, so "voluntary_ctxt_switches" does not
    // match the "nonvoluntary_ctxt_switches" line.
    if (line.rfind(field + ":", 0) != 0) continue;
    // stol skips the blanks before the number and stops at a unit such as " kB".
    return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace

double ScheduledSeconds(pid_t pid) {
  double seconds = 0;
  for (const auto& task : Tasks(pid)) {
    std::ifstream schedstat(task / "schedstat");
    long long on_cpu_ns = 0;
    // The first number is the time on the processor in nanoseconds; a thread that ended since the
    // listing adds nothing.
    if (schedstat >> on_cpu_ns) seconds += static_cast<double>(on_cpu_ns) * 1e-9;
  }
  return seconds;
}

long StatusNumber(pid_t pid, const std::string& field) {
  return StatusNumberIn("/proc/" + std::to_string(pid) + "/status", field);
}

long ContextSwitches(pid_t pid) {
  long switches = 0;
  for (const auto& task : Tasks(pid)) {
    // A missing field gives -1, which is raised to 0 so that it does not lower the sum.
    for (const char* field : {"voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"})
      switches += std::max(StatusNumberIn(task / "status", field), 0L);
  }
  return switches;
}
