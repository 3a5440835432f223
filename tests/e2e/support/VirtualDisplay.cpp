#include "tests/e2e/support/VirtualDisplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

const int FirstNumber = 90;
const int LastNumber = 140;
// The descriptor on which the server writes its display number once it
// accepts clients.
const int ReadyFd = 3;

bool LockedByOthers(int number) {
  return std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock");
}

}  // namespace

bool VirtualDisplay::Start() {
  for (int number = FirstNumber; number <= LastNumber; ++number) {
    if (LockedByOthers(number)) continue;
    if (StartOn(number)) return true;
  }
  return false;
}

// A server that loses the race for the number to another one ends at once;
// then the next number is tried.
bool VirtualDisplay::StartOn(int number) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  ChildOptions options;
  const std::string name = ":" + std::to_string(number);
  // -noreset: a server whose last client leaves starts afresh, and resets
  // the connections that come meanwhile; a test that starts the program
  // again would meet that.
  options.argv = {"/usr/bin/Xvfb", name,  "-screen",  "0",          "1024x768x24",
                  "-nolisten",     "tcp", "-noreset", "-displayfd", std::to_string(ReadyFd)};
  options.pass_fd = ready[1];
  options.pass_fd_as = ReadyFd;
  bool started = server_.Start(options);
  close(ready[1]);
  std::string said;
  if (started) {
    WaitFor(
        [&] {
          char buffer[16];
          ssize_t n = read(ready[0], buffer, sizeof buffer);
          if (n > 0) said.append(buffer, static_cast<size_t>(n));
          bool closed = n == 0;
          return said.find('\n') != std::string::npos || closed || !server_.Running();
        },
        20s);
  }
  close(ready[0]);
  if (said.find('\n') == std::string::npos || !server_.Running()) {
    server_.Kill();
    return false;
  }
  name_ = name;
  return true;
}

void VirtualDisplay::Stop() {
  if (name_.empty()) return;
  server_.Stop(5s);
  name_.clear();
}
