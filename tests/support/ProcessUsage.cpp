#include "tests/support/ProcessUsage.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
    if (schedstat >> on_cpu_ns) seconds += static_cast<double>(on_cpu_ns) * 1e-9;
  }
  return seconds;
}

long StatusNumber(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

long ContextSwitches(pid_t pid) {
  namespace fs = std::filesystem;
  long switches = 0;
  std::error_code error;
  for (const fs::directory_entry& task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      const bool counted = line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                           line.rfind("nonvoluntary_ctxt_switches:", 0) == 0;
      if (counted) switches += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return switches;
}
