// The overlapped writer. Texts go out in the order given, each whole before
// the next begins. A write that the port finishes at once, as a working line
// does with a command, is a plain call; one that the far end is slow to take
// goes on beside the window, and the texts given meanwhile wait in a small
// queue behind it, each started as soon as the one before it has ended. A
// write that the far end has not taken by the end of the port's write limit
// loses the line, and the texts behind it are not sent.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/WindowsCalls.h"
#include "serial/WriteErrorReport.h"

class TTimer;

class AsyncTx {
 public:
  // Told on the main thread how a text ended: true once the port took it
  // whole; false when its write failed or was cut short, or when it was
  // never written.
  using Ended = std::function<void(bool whole)>;

  explicit AsyncTx(HANDLE port);
  // Gives the texts still waiting a short moment to go out, then cancels
  // the write in flight; what did not go out is reported as not sent.
  ~AsyncTx();
  AsyncTx(const AsyncTx&) = delete;
  AsyncTx& operator=(const AsyncTx&) = delete;

  // Writes the characters of the text, without its NUL, after every text
  // given before it. `ended` is told how it went, before Write returns when
  // the write ends at once. A text with a pause goes out no sooner than
  // that long after the text before it ended. The caller waits at most
  // WriteWaitMs. A streak of failures is reported as one memo line, and the
  // texts queued behind a failed one as one more.
  void Write(const char* text, Ended ended = nullptr, DWORD pauseBeforeMs = 0);
  // True once a write could not finish within the port's write limit: the
  // far end takes nothing, and the link must be opened again.
  bool Stalled();
  // True while a text waits or is being written.
  bool Busy() const;

  // How long Write waits for a write that did not end at once.
  static constexpr DWORD WriteWaitMs = 10;
  // How many texts may wait: a burst of commands fits many times over; a
  // line that takes nothing loses the port long before the queue fills.
  static constexpr size_t QueueLimit = 64;
  // How often a write in flight is looked at, while there is one.
  static constexpr unsigned LookIntervalMs = 5;
  // How long the destructor lets the texts still waiting go out.
  static constexpr std::chrono::milliseconds CloseWait{100};

 private:
  using Clock = std::chrono::steady_clock;
  struct Pending {
    std::string text;
    Ended ended;
    DWORD pauseBeforeMs;
  };

  // Carries the queue forward: looks at the write in flight (waiting at
  // most wait_ms for it) and starts the texts that may go now.
  void Pump(DWORD wait_ms);
  bool PauseOver(const Pending& next) const;
  void Start();
  // True when no write is in flight any more, waiting at most wait_ms for
  // the one that is; its end is reported then.
  bool Settle(DWORD wait_ms);
  // The text at the front of the queue ended.
  void Finish(DWORD written, bool failed);
  // Tells the texts still queued that they were not sent, in one line that
  // counts them and says why (`many` after a count above one).
  void DropQueue(const char* many, const char* one);
  void Cancel();

  HANDLE IoEvent;
  HANDLE Port;
  OVERLAPPED Overlapped;
  // The text in flight, while there is one, is the front one: the port
  // reads its bytes until it ends.
  std::deque<Pending> Queue;
  bool InFlight = false;
  bool StalledLine = false;
  Clock::time_point LastEnd;
  // Looks at the write in flight while the window handles its events.
  std::unique_ptr<TTimer> Looker;
  WriteErrorReport Errors;
};
