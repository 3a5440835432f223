/*
 * Adds up the rchar counters found under /proc for a process's threads, leaving out the thread
 * whose id equals the pid.
 */
#include "tests/drills/ThreadReads.h"

#include <filesystem>
#include <fstream>
#include <string>

size_t BytesReadBesideTheMainThread(pid_t pid) {
  const std::string process = "/proc/" + std::to_string(pid);
  std::error_code error;
  size_t total = 0;
  // A task folder that cannot be opened gives an empty walk, so the result is 0.
  for (const auto& task : std::filesystem::directory_iterator(process + "/task", error)) {
    if (task.path().filename() == std::to_string(pid)) continue;
    std::ifstream io(task.path() / "io");
    std::string name;
    size_t value = 0;
    while (io >> name >> value)
      if (name == "rchar:") total += value;
  }
  return total;
}
