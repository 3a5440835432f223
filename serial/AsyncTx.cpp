#include "serial/AsyncTx.h"

#include <cstring>

#include "serial/WriteErrorReport.h"

AsyncTx::AsyncTx(HANDLE port) : IoEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)), Port(port) {
  memset(&Overlapped, 0, sizeof Overlapped);
  Overlapped.hEvent = IoEvent;
}

AsyncTx::~AsyncTx() {
  if (InFlight) {
    DWORD written = 0;
    CancelIoEx(Port, &Overlapped);
    GetOverlappedResult(Port, &Overlapped, &written, TRUE);
  }
  CloseHandle(IoEvent);
}

void AsyncTx::Write(const char* text) {
  // A write still in flight, after the moment it was given, means that the
  // far end takes nothing now: this one cannot go, and is not waited for.
  if (!Settle(0)) {
    Errors.Failed();
    return;
  }
  Text.assign(text);
  DWORD written = 0;
  if (WriteFile(Port, Text.data(), static_cast<DWORD>(Text.size()), &written, &Overlapped)) {
    Ended(written);
    return;
  }
  if (GetLastError() != ERROR_IO_PENDING) {
    Errors.Failed();
    return;
  }
  InFlight = true;
  Settle(WriteWaitMs);
}

bool AsyncTx::Stalled() {
  Settle(0);
  return StalledLine;
}

bool AsyncTx::Settle(DWORD wait_ms) {
  if (!InFlight) return true;
  if (wait_ms > 0) WaitForSingleObject(IoEvent, wait_ms);
  DWORD written = 0;
  if (!GetOverlappedResult(Port, &Overlapped, &written, FALSE)) {
    if (GetLastError() == ERROR_IO_INCOMPLETE) return false;
    InFlight = false;
    Errors.Failed();
    return true;
  }
  InFlight = false;
  Ended(written);
  return true;
}

// A write that ended short ran into the port's write limit before the far
// end took it all.
void AsyncTx::Ended(DWORD written) {
  if (written == Text.size()) return;
  StalledLine = true;
  Errors.Failed();
}
