// The overlapped writer. A write that the port finishes at once, as a
// working line does with a command, is a plain blocking call; one that the
// far end does not take goes on beside the window and never holds it.
#pragma once

#include <string>

#include "platform/WindowsCalls.h"
#include "serial/WriteErrorReport.h"

class AsyncTx {
 public:
  explicit AsyncTx(HANDLE port);
  // Cancels a write still in flight.
  ~AsyncTx();
  AsyncTx(const AsyncTx&) = delete;
  AsyncTx& operator=(const AsyncTx&) = delete;

  // Writes the characters of the text, without its NUL. The caller waits at
  // most WriteWaitMs; a write that has not ended by then stays in flight
  // until the port's write limit ends it, and the next Write or Stalled()
  // looks at how it ended. While one is in flight, another cannot go: it
  // fails at once. A streak of failures is reported as one memo line; the
  // caller learns nothing of it.
  void Write(const char* text);
  // True once a write could not finish within the port's write limit: the
  // far end takes nothing, and the link must be opened again.
  bool Stalled();

  // How long Write waits for a write that did not end at once.
  static constexpr DWORD WriteWaitMs = 10;

 private:
  // True when no write is in flight any more, waiting at most wait_ms for
  // the one that is; its end is reported then.
  bool Settle(DWORD wait_ms);
  void Ended(DWORD written);

  HANDLE IoEvent;
  HANDLE Port;
  OVERLAPPED Overlapped;
  // The bytes of the write in flight: the port reads them until it ends.
  std::string Text;
  bool InFlight = false;
  bool StalledLine = false;
  WriteErrorReport Errors;
};
