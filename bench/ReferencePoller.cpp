/*
 * Two timers share one countdown: each poll sets it to two ticks before it reads the register, and
 * the other timer counts it down to zero.
 */
#include "bench/ReferencePoller.h"

namespace {

const unsigned FirstFaderRegister = 0x38C;
const unsigned ConnectMs = 1000;
const unsigned PollMs = 300;
const unsigned CountdownMs = 100;
// Two ticks of the countdown, as the program waits for a reply.
const int ReplyTicks = 2;

}  // namespace

TReferencePoller::TReferencePoller(TComponent* Owner, const std::string& device)
    : TComponent(Owner), line_(device) {
  PollTimer = new TTimer(this);
  PollTimer->Interval = ConnectMs;
  PollTimer->OnTimer = [this](TObject* s) { PollTimerTimer(s); };
  CountdownTimer = new TTimer(this);
  CountdownTimer->Interval = CountdownMs;
  CountdownTimer->OnTimer = [this](TObject* s) { CountdownTimerTimer(s); };
}

void TReferencePoller::PollTimerTimer(TObject*) {
  countdown_ = ReplyTicks;
  // A failed read leaves the interval as it is, so polling stays at one second until the first
  // answer.
  if (line_.ReadRegister(FirstFaderRegister) >= 0) PollTimer->Interval = PollMs;
}

void TReferencePoller::CountdownTimerTimer(TObject*) {
  if (countdown_ > 0) --countdown_;
}
