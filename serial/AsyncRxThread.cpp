#include "serial/AsyncRxThread.h"

#include <cstring>

#include "serial/LinkForm.h"

namespace {

// How long the thread rests after a read that failed at once (the adapter
// was unplugged), so that a dead port does not keep a core busy.
const DWORD FailedReadPauseMs = 50;
// The most that a purge takes out of the port for the echo, in reads of a
// slot's size; a flood beyond it is dropped unshown.
const int MostStaleReads = 4;

int Next(int slot) { return (slot + 1) % AsyncRxThread::SlotCount; }

}  // namespace

AsyncRxThread::AsyncRxThread(HANDLE port)
    : TThread(true),
      IoEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      Port(port),
      WriteSlot(0),
      ReadSlot(0),
      FrameSlot(0),
      Quiet(0),
      PurgeCount(0),
      ReadPurgeCount(0),
      LinePurgeCount(0),
      DrainEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      Gone(false) {
  memset(&Overlapped, 0, sizeof Overlapped);
  Overlapped.hEvent = IoEvent;
  memset(ReadBuffer, 0, sizeof ReadBuffer);
  memset(LineSlots, 0, sizeof LineSlots);
  for (LineEnd& end : SlotEnds) end = LineEnd::CarriageReturn;
  Resume();
}

AsyncRxThread::~AsyncRxThread() {
  StopThread();
  WaitFor();
  CloseHandle(IoEvent);
  CloseHandle(DrainEvent);
}

void AsyncRxThread::StopThread() {
  Terminate();
  SetEvent(IoEvent);
}

bool AsyncRxThread::LineReady() const {
  return WriteSlot.load(std::memory_order_acquire) != ReadSlot.load(std::memory_order_relaxed);
}

LineEnd AsyncRxThread::TakeLine(char* destination) {
  int slot = ReadSlot.load(std::memory_order_relaxed);
  memcpy(destination, LineSlots[slot], SlotSize);
  destination[SlotSize - 1] = '\0';
  const LineEnd end = SlotEnds[slot];
  memset(LineSlots[slot], 0, SlotSize);
  ReadSlot.store(Next(slot), std::memory_order_release);
  return end;
}

void AsyncRxThread::SetQuiet(bool quiet) { Quiet = quiet ? 1 : 0; }

// The read's bytes in progress go with the abort, to be framed as stale.
// While the echo is on, what the port holds unread is framed as stale too,
// so that the terminal shows everything that came; otherwise it is dropped.
void AsyncRxThread::PurgeReceived() {
  std::lock_guard<std::mutex> lock(PurgeLock);
  if (Quiet == 0) {
    PurgeComm(Port, PURGE_RXABORT);
    for (std::string& bytes : TakeUnread()) StaleReads.push_back({std::move(bytes), PurgeCount});
  }
  PurgeComm(Port, PURGE_RXABORT | PURGE_RXCLEAR);
  ++PurgeCount;
}

// What the port holds unread now, in reads of at most a slot's size, without
// waiting for more: a read that does not complete at once is ended at once,
// with what it took. Only while no read of the thread's is outstanding.
std::vector<std::string> AsyncRxThread::TakeUnread() {
  std::vector<std::string> reads;
  char bytes[SlotSize];
  for (int i = 0; i < MostStaleReads; ++i) {
    OVERLAPPED overlapped;
    memset(&overlapped, 0, sizeof overlapped);
    overlapped.hEvent = DrainEvent;
    DWORD count = 0;
    if (!ReadFile(Port, bytes, SlotSize, &count, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) break;
      PurgeComm(Port, PURGE_RXABORT);
      GetOverlappedResult(Port, &overlapped, &count, TRUE);
    }
    if (count > 0) reads.emplace_back(bytes, count);
    if (count < static_cast<DWORD>(SlotSize)) break;
  }
  return reads;
}

bool AsyncRxThread::DeviceGone() const { return Gone.load(std::memory_order_acquire); }

void AsyncRxThread::Execute() {
  while (!Terminated) {
    memset(ReadBuffer, 0, sizeof ReadBuffer);
    if (!StartRead()) {
      if (GetLastError() != ERROR_IO_PENDING) {
        if (GetLastError() == ERROR_DEVICE_NOT_CONNECTED)
          Gone.store(true, std::memory_order_release);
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
// their lines are stale. What a purge took out of the port comes first, as
// the reads it was, with their counts: it came before the purge.
bool AsyncRxThread::StartRead() {
  std::lock_guard<std::mutex> lock(PurgeLock);
  if (!StaleReads.empty()) {
    const StaleRead& stale = StaleReads.front();
    memcpy(ReadBuffer, stale.bytes.data(), stale.bytes.size());
    ReadPurgeCount = stale.purgeCount;
    StaleReads.pop_front();
    return true;
  }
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
  // Bytes from before a purge never begin a line that ends after it; what
  // they began is still shown.
  if (LinePurgeCount != ReadPurgeCount) {
    const std::string unended = Framer.Unended();
    if (!unended.empty()) EchoPending.push_back(unended);
    Framer.Clear();
  }
  LinePurgeCount = ReadPurgeCount;
  Framer.FrameRead(ReadBuffer, SlotSize, [this](const char* text, int length, LineEnd end) {
    CompleteLine(text, length, end);
  });
  if (EchoPending.empty() && FrameSlot == WriteSlot.load(std::memory_order_relaxed)) return;
  // The main thread shows the lines and then stores them, in one call, so a
  // reader waiting for one of them finds it when the call has run.
  Synchronize([this] {
    EchoLine();
    PublishLines();
  });
  EchoPending.clear();
}

// Stores a completed line in slot FrameSlot and moves past it; a line the
// console ended is marked for the echo, a piece cut at the slot's length is
// stored but not shown. When the three other slots still hold untaken lines,
// the new line is dropped from the ring (it is still echoed): the thread never
// waits for the main thread, and the lines already waiting keep their order.
void AsyncRxThread::CompleteLine(const char* text, int length, LineEnd end) {
  if (end == LineEnd::CarriageReturn) EchoPending.emplace_back(text, static_cast<size_t>(length));
  if (Next(FrameSlot) == ReadSlot.load(std::memory_order_acquire)) return;
  memcpy(LineSlots[FrameSlot], text, static_cast<size_t>(length) + 1);
  SlotEnds[FrameSlot] = end;
  FrameSlot = Next(FrameSlot);
}

// Main thread, while the receive thread waits in Synchronize. Lines of a read
// that started before the last purge came before the command that purged:
// they answer nothing the program waits for, and are dropped from the ring.
void AsyncRxThread::PublishLines() {
  if (ReadPurgeCount != PurgeCount) {
    FrameSlot = WriteSlot.load(std::memory_order_relaxed);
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
