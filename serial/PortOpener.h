// Opens a COM port and sets its line up on a thread of its own, so that a
// port that is slow to open never holds up the window: a network port
// takes up to 2 s to connect and as long again for each line setting that
// its server must confirm, and a lost port is tried again every 2 s.
#pragma once

#include <chrono>
#include <memory>

#include "serial/PortSetUp.h"

class PortOpener {
 public:
  PortOpener() = default;
  // An open still under way is abandoned, not waited for.
  ~PortOpener();
  PortOpener(const PortOpener&) = delete;
  PortOpener& operator=(const PortOpener&) = delete;

  // Starts opening COM1..COM4 (index 0..3) unless an open is under way.
  void Start(int index, int baud);
  // True once the open has ended, waiting for that at most `wait`: `setup`
  // then says how it went, and the opener is free for the next Start.
  bool Take(PortSetup* setup, std::chrono::milliseconds wait);
  // Main thread: handles the window's events until the open has ended, and
  // takes it as Take does. False when the window closes first: the open is
  // then abandoned.
  bool AwaitHandlingEvents(PortSetup* setup);
  // Forgets an open under way; its port is closed as soon as it opens.
  void Abandon();
  // Whether an open was started and not yet taken.
  bool UnderWay() const { return attempt_ != nullptr; }

 private:
  struct Attempt;
  std::shared_ptr<Attempt> attempt_;
};
