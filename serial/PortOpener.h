// Opens a COM port on a thread of its own, so that a port that is slow to
// open never holds up the window: a network port whose host does not answer
// takes up to 2 s to fail, and a lost port is tried again every 2 s.
#pragma once

#include <chrono>
#include <memory>

#include "platform/win32/win32.h"

class PortOpener {
 public:
  PortOpener() = default;
  // An open still under way is abandoned, not waited for.
  ~PortOpener();
  PortOpener(const PortOpener&) = delete;
  PortOpener& operator=(const PortOpener&) = delete;

  // Starts opening COM1..COM4 (index 0..3) unless an open is under way.
  void Start(int index);
  // True once the open has ended, waiting for that at most `wait`: `port` is
  // then the open port's handle, or INVALID_HANDLE_VALUE when it failed, and
  // the opener is free for the next Start.
  bool Take(HANDLE* port, std::chrono::milliseconds wait);
  // Forgets an open under way; its port is closed as soon as it opens.
  void Abandon();
  // Whether an open was started and not yet taken.
  bool UnderWay() const { return attempt_ != nullptr; }

 private:
  struct Attempt;
  std::shared_ptr<Attempt> attempt_;
};
