#include "serial/AsyncRxThread.h"

#include <cstring>

#include "serial/LinkForm.h"

namespace {

// How long the thread rests after a read that failed at once (the adapter
// was unplugged), so that a dead port does not keep a core busy.
const DWORD FailedReadPauseMs = 50;

int Next(int slot) { return (slot + 1) % AsyncRxThread::SlotCount; }

}  // namespace

AsyncRxThread::AsyncRxThread(HANDLE port)
    : TThread(true),
      IoEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      Port(port),
      WriteSlot(0),
      ReadSlot(0),
      FrameSlot(0),
      Terminator('\r'),
      Quiet(0),
      FillPos(0),
      PurgeCount(0),
      ReadPurgeCount(0),
      LinePurgeCount(0),
      Gone(false) {
  memset(&Overlapped, 0, sizeof Overlapped);
  Overlapped.hEvent = IoEvent;
  memset(ReadBuffer, 0, sizeof ReadBuffer);
  memset(LineSlots, 0, sizeof LineSlots);
  Resume();
}

AsyncRxThread::~AsyncRxThread() {
  StopThread();
  WaitFor();
  CloseHandle(IoEvent);
}

void AsyncRxThread::StopThread() {
  Terminate();
  SetEvent(IoEvent);
}

bool AsyncRxThread::LineReady() const {
  return WriteSlot.load(std::memory_order_acquire) != ReadSlot.load(std::memory_order_relaxed);
}

void AsyncRxThread::TakeLine(char* destination) {
  int slot = ReadSlot.load(std::memory_order_relaxed);
  memcpy(destination, LineSlots[slot], SlotSize);
  destination[SlotSize - 1] = '\0';
  memset(LineSlots[slot], 0, SlotSize);
  ReadSlot.store(Next(slot), std::memory_order_release);
}

void AsyncRxThread::SetQuiet(bool quiet) { Quiet = quiet ? 1 : 0; }

// The read's bytes in progress go with the abort, to be framed as stale.
void AsyncRxThread::PurgeReceived() {
  std::lock_guard<std::mutex> lock(PurgeLock);
  PurgeComm(Port, PURGE_RXABORT | PURGE_RXCLEAR);
  ++PurgeCount;
}

bool AsyncRxThread::DeviceGone() const { return Gone.load(std::memory_order_acquire); }

void AsyncRxThread::Execute() {
  FillPos = 0;
  while (!Terminated) {
    memset(ReadBuffer, 0, sizeof ReadBuffer);
    if (!StartRead()) {
      if (GetLastError() != ERROR_IO_PENDING) {
        if (GetLastError() == ERROR_DEVICE_NOT_CONNECTED) Gone.store(true, std::memory_order_release);
        PauseAfterFailedRead();
        continue;
      }
      if (!WaitForRead()) return;
    }
    FrameChunk();
  }
}

// ReadFile, with the purge count at its start. A read that a purge aborts
// completes with the bytes it took; they are framed like any others, and
// their lines are stale.
bool AsyncRxThread::StartRead() {
  std::lock_guard<std::mutex> lock(PurgeLock);
  ReadPurgeCount = PurgeCount;
  DWORD count = 0;
  return ReadFile(Port, ReadBuffer, SlotSize, &count, &Overlapped) != FALSE;
}

// Waits for the outstanding read. False when the thread was stopped: the read
// is then cancelled and has ended, and its buffer is not framed.
bool AsyncRxThread::WaitForRead() {
  // A stop request that came between the loop's test and the read's start
  // had its wake-up cleared by the read; it is seen here instead.
  if (!Terminated) WaitForSingleObjectEx(IoEvent, INFINITE, TRUE);
  if (!Terminated) return true;
  DWORD count = 0;
  CancelIoEx(Port, &Overlapped);
  GetOverlappedResult(Port, &Overlapped, &count, TRUE);
  return false;
}

void AsyncRxThread::PauseAfterFailedRead() {
  if (!Terminated) WaitForSingleObjectEx(IoEvent, FailedReadPauseMs, TRUE);
}

void AsyncRxThread::FrameChunk() {
  // Bytes from before a purge never begin a line that ends after it.
  if (LinePurgeCount != ReadPurgeCount) FillPos = 0;
  LinePurgeCount = ReadPurgeCount;
  for (int i = 0; i < SlotSize && ReadBuffer[i] != '\0'; ++i) FrameByte(ReadBuffer[i]);
  if (EchoPending.empty() && FrameSlot == WriteSlot.load(std::memory_order_relaxed)) return;
  // The main thread shows the lines and then stores them, in one call, so a
  // reader waiting for one of them finds it when the call has run.
  Synchronize([this] {
    EchoLine();
    PublishLines();
  });
  EchoPending.clear();
}

void AsyncRxThread::FrameByte(char byte) {
  if (byte == Terminator) {
    LineSlots[FrameSlot][FillPos] = '\0';
    CompleteLine(true);
    return;
  }
  if (byte == '\n') return;
  LineSlots[FrameSlot][FillPos++] = byte;
  if (FillPos == SlotSize - 1) {
    // An overlong line is cut into pieces that are stored but not shown.
    LineSlots[FrameSlot][FillPos] = '\0';
    CompleteLine(false);
  }
}

// Moves past the line in slot FrameSlot and marks it for the echo. When the
// three other slots still hold untaken lines, the new line is dropped from
// the ring (it is still echoed): the thread never waits for the main thread,
// and the lines already waiting keep their order.
void AsyncRxThread::CompleteLine(bool echo) {
  if (echo) EchoPending.emplace_back(LineSlots[FrameSlot]);
  FillPos = 0;
  if (Next(FrameSlot) == ReadSlot.load(std::memory_order_acquire)) return;
  FrameSlot = Next(FrameSlot);
}

// Main thread, while the receive thread waits in Synchronize. Lines of a read
// that started before the last purge came before the command that purged:
// they answer nothing the program waits for, and are dropped from the ring.
void AsyncRxThread::PublishLines() {
  if (ReadPurgeCount != PurgeCount) {
    FrameSlot = WriteSlot.load(std::memory_order_relaxed);
    FillPos = 0;
    return;
  }
  WriteSlot.store(FrameSlot, std::memory_order_release);
}

void AsyncRxThread::EchoLine() {
  if (Quiet != 0 || Form1 == nullptr || Form1->Memo1 == nullptr) return;
  TStrings* lines = Form1->Memo1->Lines;
  lines->BeginUpdate();
  for (const std::string& line : EchoPending) lines->Add(line.c_str());
  lines->EndUpdate();
}
