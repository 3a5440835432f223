/*
 * Sets up a loopback port where connection attempts hang, by filling the accept queue of a socket
 * that never accepts. The constructor does all the work, and the filler sockets stay open until
 * the destructor so that the queue stays full.
 */
#include "tests/support/SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace test_peer {

SilentListener::SilentListener() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 0) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  // Fill the queue: these connect but nobody accepts them.
  for (int i = 0; i < 2; ++i) {
    // Non-blocking, so that connect returns at once even when the queue has no room for this one.
    int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fillers_.push_back(filler);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

SilentListener::~SilentListener() {
  for (int fd : fillers_) close(fd);
  close(listener_);
}

}  // namespace test_peer
