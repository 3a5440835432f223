// A virtual X display (Xvfb) of the test's own, on the first free display
// number from :90 on. Nothing listens on the network.
#pragma once

#include <string>

#include "tests/support/ChildProcess.h"

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay() { Stop(); }

  // True once the server accepts clients.
  bool Start();
  void Stop();
  // ":93" and so on; empty while none runs.
  const std::string& Name() const { return name_; }

 private:
  bool StartOn(int number);

  ChildProcess server_;
  std::string name_;
};
