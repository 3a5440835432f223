// A listening socket on 127.0.0.1 that never accepts: once its queue is
// full, the kernel drops further connection requests unanswered, as a host
// that does not answer would.
#pragma once

#include <vector>

namespace test_peer {

class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // Its port, or 0 when it could not be set up.
  int Port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace test_peer
