// The receive thread: keeps one overlapped read outstanding on the port,
// cuts what arrives into lines at each carriage return, keeps them in a ring
// of four slots for the main thread, and echoes the lines to the terminal
// memo unless it is quiet: once per read, all the lines that read completed,
// so a fast stream of short lines costs one call to the main thread per read
// and not one per line.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/vcl/Thread.h"
#include "platform/win32/win32.h"

class AsyncRxThread : public TThread {
 public:
  static const int SlotSize = 1024;
  static const int SlotCount = 4;

  explicit AsyncRxThread(HANDLE port);
  ~AsyncRxThread() override;

  // Asks the thread to stop and wakes it; does not wait.
  void StopThread();
  // True while the ring holds a line. Never blocks.
  bool LineReady() const;
  // Copies the oldest line, NUL-terminated, into `destination` (at least
  // SlotSize bytes) and frees its slot. Only after LineReady() answered true.
  void TakeLine(char* destination);
  void SetQuiet(bool quiet);
  // Forgets the line under construction before the next chunk is framed:
  // bytes that came without a carriage return before a command was sent are
  // no part of its reply.
  void DiscardPartialLine();

 protected:
  void Execute() override;

 private:
  void FrameChunk();
  void FrameByte(char byte);
  void CompleteLine(bool echo);
  void EchoLine();
  bool WaitForRead();
  void PauseAfterFailedRead();

  HANDLE IoEvent;
  HANDLE Port;
  OVERLAPPED Overlapped;
  char ReadBuffer[SlotSize];
  char LineSlots[SlotCount][SlotSize];
  // The receive thread publishes a line by a release store of WriteSlot; the
  // main thread frees a slot by a release store of ReadSlot.
  std::atomic<int> WriteSlot;
  std::atomic<int> ReadSlot;
  char Terminator;
  int Quiet;
  int FillPos;
  // Lines of the chunk at hand still to be echoed. The main thread reads them
  // only in EchoLine, while this thread waits in Synchronize.
  std::vector<std::string> EchoPending;
  std::atomic<bool> DropPartialLine;
};
