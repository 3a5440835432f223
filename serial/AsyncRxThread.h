// The receive thread: keeps one overlapped read outstanding on the port,
// cuts what arrives into lines with the console's line framer, keeps them in
// a ring of four slots for the main thread, and echoes the lines to the
// terminal memo unless it is quiet: once per read, all the lines that read
// completed, so a fast stream of short lines costs one call to the main
// thread per read and not one per line.
//
// A read's lines reach the ring in that same call on the main thread, right
// after their echo: the main thread can take a line only once it is in the
// memo, so whatever the program reports about it comes below it there.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WindowsCalls.h"
#include "platform/vcl/Thread.h"
#include "protocol/LineFramer.h"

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
  // SlotSize bytes) and frees its slot; tells how the line ended: a piece cut
  // at the slot's length is no reply. Only after LineReady() answered true.
  LineEnd TakeLine(char* destination);
  void SetQuiet(bool quiet);
  // Starts the receive side afresh, just before a command that wants a reply
  // goes out: nothing received before this call becomes part of a line that
  // the ring holds after it. The read in progress is aborted and what the
  // port holds unread is taken out of it; while the echo is on, all of it is
  // still shown, the line under construction included, but none of it is
  // stored.
  void PurgeReceived();
  // True once a read has reported that the port's device is gone (the
  // adapter was pulled out, the far end closed). It never comes back on
  // this port; the link must be opened again.
  bool DeviceGone() const;

 protected:
  void Execute() override;

 private:
  bool StartRead();
  std::vector<std::string> TakeUnread();
  void FrameChunk();
  void CompleteLine(const char* text, int length, LineEnd end);
  void EchoLine();
  void PublishLines();
  bool WaitForRead();
  void PauseAfterFailedRead();

  HANDLE IoEvent;
  HANDLE Port;
  OVERLAPPED Overlapped;
  char ReadBuffer[SlotSize];
  char LineSlots[SlotCount][SlotSize];
  // How the line in each slot ended; written with the slot's text.
  LineEnd SlotEnds[SlotCount];
  // A line is published by a release store of WriteSlot, made on the main
  // thread while this thread waits in Synchronize; the main thread frees a
  // slot by a release store of ReadSlot.
  std::atomic<int> WriteSlot;
  std::atomic<int> ReadSlot;
  // The slot being filled: this thread's, but for PublishLines, which runs
  // while this thread waits in Synchronize.
  int FrameSlot;
  int Quiet;
  // The line under construction is the framer's until it ends.
  LineFramer Framer;
  // Lines of the chunk at hand still to be echoed. The main thread reads them
  // only in EchoLine, while this thread waits in Synchronize.
  std::vector<std::string> EchoPending;

  // Counts the purges. A read carries the count at its start; its lines are
  // stale when a purge has come since, and are then shown but not stored.
  // The start of a read and a purge exclude each other, so a read is wholly
  // before or wholly after each purge.
  std::mutex PurgeLock;
  unsigned PurgeCount;      // under PurgeLock; written by the main thread
  unsigned ReadPurgeCount;  // the count when the read at hand started
  unsigned LinePurgeCount;  // the count of the read that began the line under construction
  // What a purge took out of the port while the echo was on, one string for
  // each read it took, with the count before that purge; under PurgeLock.
  // The thread frames these, stale, before it reads again.
  struct StaleRead {
    std::string bytes;
    unsigned purgeCount;
  };
  std::deque<StaleRead> StaleReads;
  HANDLE DrainEvent;  // for the reads of a purge; main thread only
  std::atomic<bool> Gone;
};
