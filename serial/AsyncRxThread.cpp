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
      Terminator('\r'),
      Quiet(0),
      FillPos(0),
      DropPartialLine(false) {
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

void AsyncRxThread::DiscardPartialLine() { DropPartialLine.store(true, std::memory_order_release); }

void AsyncRxThread::Execute() {
  FillPos = 0;
  while (!Terminated) {
    memset(ReadBuffer, 0, sizeof ReadBuffer);
    DWORD count = 0;
    if (!ReadFile(Port, ReadBuffer, SlotSize, &count, &Overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) {
        PauseAfterFailedRead();
        continue;
      }
      if (!WaitForRead()) return;
    }
    FrameChunk();
  }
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
  if (DropPartialLine.exchange(false, std::memory_order_acquire)) FillPos = 0;
  for (int i = 0; i < SlotSize && ReadBuffer[i] != '\0'; ++i) FrameByte(ReadBuffer[i]);
  // The lines are in the ring already, so the echo also wakes a reader that
  // waits for one of them.
  if (EchoPending.empty()) return;
  Synchronize([this] { EchoLine(); });
  EchoPending.clear();
}

void AsyncRxThread::FrameByte(char byte) {
  if (byte == Terminator) {
    LineSlots[WriteSlot.load(std::memory_order_relaxed)][FillPos] = '\0';
    CompleteLine(true);
    return;
  }
  if (byte == '\n') return;
  LineSlots[WriteSlot.load(std::memory_order_relaxed)][FillPos++] = byte;
  if (FillPos == SlotSize - 1) {
    // An overlong line is cut into pieces that are stored but not shown.
    LineSlots[WriteSlot.load(std::memory_order_relaxed)][FillPos] = '\0';
    CompleteLine(false);
  }
}

// Publishes the line in slot WriteSlot and marks it for the echo. When the
// three other slots still hold untaken lines, the new line is dropped from
// the ring (it is still echoed):
// the thread never waits for the main thread, and the lines already waiting
// keep their order.
void AsyncRxThread::CompleteLine(bool echo) {
  int slot = WriteSlot.load(std::memory_order_relaxed);
  if (echo) EchoPending.emplace_back(LineSlots[slot]);
  FillPos = 0;
  if (Next(slot) == ReadSlot.load(std::memory_order_acquire)) return;
  WriteSlot.store(Next(slot), std::memory_order_release);
}

void AsyncRxThread::EchoLine() {
  if (Quiet != 0 || Form1 == nullptr || Form1->Memo1 == nullptr) return;
  TStrings* lines = Form1->Memo1->Lines;
  lines->BeginUpdate();
  for (const std::string& line : EchoPending) lines->Add(line.c_str());
  lines->EndUpdate();
}
