/*
 * Opens a pseudo-terminal pair, keeps the master end for the test and hands out only the slave's
 * path.
 */
#include "tests/support/HeldLine.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

HeldLine::HeldLine() {
  int slave = -1;
  char path[256] = {};
  if (openpty(&master_, &slave, path, nullptr, nullptr) != 0) return;
  // The program's open is the only one on the slave side.
  close(slave);
  // Take reads until a read gives nothing more; without O_NONBLOCK that last read would wait on an
  // empty line instead of ending the loop.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  path_ = path;
}

HeldLine::~HeldLine() { Drop(); }

std::string HeldLine::Take(std::chrono::milliseconds wait) {
  std::string taken;
  if (master_ < 0) return taken;
  pollfd watched = {master_, POLLIN, 0};
  if (poll(&watched, 1, static_cast<int>(wait.count())) <= 0) return taken;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    taken.append(buffer, static_cast<size_t>(got));
  }
  return taken;
}

void HeldLine::Drop() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}
