#include "serial/AsyncTx.h"

#include <cstring>

#include "serial/ReportMessage.h"

AsyncTx::AsyncTx(HANDLE port) : IoEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)), Port(port) {
  memset(&Overlapped, 0, sizeof Overlapped);
  Overlapped.hEvent = IoEvent;
}

AsyncTx::~AsyncTx() { CloseHandle(IoEvent); }

void AsyncTx::Write(const char* text) {
  DWORD written = 0;
  if (WriteFile(Port, text, static_cast<DWORD>(strlen(text)), &written, &Overlapped)) return;
  if (GetLastError() != ERROR_IO_PENDING) {
    ReportMessage("Windows comm write error!!");
    return;
  }
  while (!GetOverlappedResult(Port, &Overlapped, &written, TRUE)) {
    if (GetLastError() != ERROR_IO_INCOMPLETE) {
      ReportMessage("Windows comm write error!!");
      return;
    }
  }
}
