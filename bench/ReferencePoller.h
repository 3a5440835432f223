// The floor of the window's polling: a window of the class library that runs
// the same two timers as the program (one of 1 s that becomes 300 ms once
// the console answers, and one of 100 ms that the program's reply countdown
// needs) and at each tick of the first reads the fader register with a
// plain poll reader, ending the read by the program's rule.
#pragma once

#include <memory>
#include <string>

#include "platform/vcl/vcl.h"
#include "tests/support/PtyPeer.h"

class TReferencePoller : public TComponent {
 public:
  TReferencePoller(TComponent* Owner, const std::string& device);

 private:
  void PollTimerTimer(TObject* Sender);
  void CountdownTimerTimer(TObject* Sender);

  test_peer::PtyPeer line_;
  TTimer* PollTimer;
  TTimer* CountdownTimer;
  int countdown_ = 0;
};
