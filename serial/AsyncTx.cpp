#include "serial/AsyncTx.h"

#include <cstring>

#include "platform/vcl/vcl.h"
#include "serial/ReportMessage.h"
#include "serial/WriteErrorReport.h"

AsyncTx::AsyncTx(HANDLE port)
    : IoEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      Port(port),
      Looker(std::make_unique<TTimer>(nullptr)) {
  memset(&Overlapped, 0, sizeof Overlapped);
  Overlapped.hEvent = IoEvent;
  Looker->Enabled = false;
  Looker->Interval = LookIntervalMs;
  Looker->OnTimer = [this](TObject*) { Pump(0); };
}

AsyncTx::~AsyncTx() {
  Looker->Enabled = false;
  const Clock::time_point until = Clock::now() + CloseWait;
  while (Busy() && !StalledLine && Clock::now() < until) {
    Pump(WriteWaitMs);
    if (!InFlight) break;  // a pause holds the rest back
  }
  Cancel();
  DropQueue("were not sent before the port closed", "was not sent before the port closed");
  CloseHandle(IoEvent);
}

void AsyncTx::Write(const char* text, Ended ended, DWORD pauseBeforeMs) {
  if (Queue.size() >= QueueLimit) {
    Errors.Failed();
    if (ended) ended(false);
    return;
  }
  Queue.push_back({text, std::move(ended), pauseBeforeMs});
  Pump(WriteWaitMs);
}

bool AsyncTx::Stalled() {
  Pump(0);
  return StalledLine;
}

bool AsyncTx::Busy() const { return !Queue.empty(); }

// Waits once at most, so that a call never holds the window for longer than
// one wait, however many texts are queued.
void AsyncTx::Pump(DWORD wait_ms) {
  for (;;) {
    if (InFlight) {
      const bool ended = Settle(wait_ms);
      wait_ms = 0;
      if (!ended) break;
    }
    if (Queue.empty() || !PauseOver(Queue.front())) break;
    Start();
  }
  Looker->Enabled = Busy();
}

bool AsyncTx::PauseOver(const Pending& next) const {
  return Clock::now() >= LastEnd + std::chrono::milliseconds(next.pauseBeforeMs);
}

void AsyncTx::Start() {
  const std::string& text = Queue.front().text;
  DWORD written = 0;
  if (WriteFile(Port, text.data(), static_cast<DWORD>(text.size()), &written, &Overlapped)) {
    Finish(written, false);
  } else if (GetLastError() != ERROR_IO_PENDING) {
    Finish(0, true);
  } else {
    InFlight = true;
  }
}

bool AsyncTx::Settle(DWORD wait_ms) {
  if (!InFlight) return true;
  if (wait_ms > 0) WaitForSingleObject(IoEvent, wait_ms);
  DWORD written = 0;
  if (!GetOverlappedResult(Port, &Overlapped, &written, FALSE)) {
    if (GetLastError() == ERROR_IO_INCOMPLETE) return false;
    InFlight = false;
    Finish(written, true);
    return true;
  }
  InFlight = false;
  Finish(written, false);
  return true;
}

// A write that ended short without an error ran into the port's write
// limit before the far end took it all: the line is stalled. After any
// failure the texts behind are not sent: each would fail as this one did,
// or reach the console after a command that did not.
void AsyncTx::Finish(DWORD written, bool failed) {
  Pending done = std::move(Queue.front());
  Queue.pop_front();
  LastEnd = Clock::now();
  const bool whole = !failed && written == done.text.size();
  if (!whole) {
    if (!failed) StalledLine = true;
    Errors.Failed();
  }
  if (done.ended) done.ended(whole);
  if (!whole) DropQueue("behind it were not sent", "behind it was not sent");
}

void AsyncTx::DropQueue(const char* many, const char* one) {
  if (Queue.empty()) return;
  std::deque<Pending> dropped;
  dropped.swap(Queue);
  if (dropped.size() == 1)
    ReportMessage("1 command %s", one);
  else
    ReportMessage("%zu commands %s", dropped.size(), many);
  for (Pending& text : dropped)
    if (text.ended) text.ended(false);
}

// The write in flight ends at once; the bytes it took are on the line, but
// the text is not whole, and counts with those not sent.
void AsyncTx::Cancel() {
  if (!InFlight) return;
  DWORD written = 0;
  CancelIoEx(Port, &Overlapped);
  GetOverlappedResult(Port, &Overlapped, &written, TRUE);
  InFlight = false;
}
