// Lines for the change journal, written in order by a thread of their own,
// so that a program never waits for the journal's file or its lock: a
// journal that another program holds locked, or that lies on a slow share,
// holds back neither the window nor the commands. A line that finds the file
// locked stays queued and is tried again until the lock is let go.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "journal/JournalFile.h"

class JournalQueue {
 public:
  // Told, on the queue's thread and at most once, when a line could not be
  // written yet (the lock stays held) or at all: the journal's path and why.
  using Failed = std::function<void(const std::string& path, const std::string& error)>;

  explicit JournalQueue(Failed failed);
  // Ends the thread once the line being written is done; lines still
  // waiting are dropped: Flush first.
  ~JournalQueue();
  JournalQueue(const JournalQueue&) = delete;
  JournalQueue& operator=(const JournalQueue&) = delete;

  // Queues one whole line ("\n" included) for the file; never waits. Past
  // QueueLimit waiting lines the line is dropped, and told as a failure.
  void Append(const JournalFile& file, std::string line);
  // Waits until every line queued has been written or given up, or until
  // `limit` has passed: true when none is left.
  bool Flush(std::chrono::milliseconds limit);

  // Lines that may wait: hours of clicks while another program holds the
  // lock, and still a small amount of memory.
  static constexpr size_t QueueLimit = 1000;
  // How long a line that found the file locked waits before it tries again.
  static constexpr std::chrono::milliseconds LockedRetry{50};

 private:
  struct Line {
    JournalFile file;
    std::string text;
  };

  void Run();
  void Fail(const std::string& path, const std::string& error);

  const Failed failed_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Line> lines_;  // the front one is being written
  bool stopping_ = false;
  // The journal of a line dropped because the queue was full, until told.
  std::string droppedFrom_;
  bool failureTold_ = false;  // the thread's own
  std::thread thread_;
};
