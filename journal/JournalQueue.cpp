/*
 * Hands journal lines from callers to one writing thread through a deque guarded by mutex_. Append
 * adds at the back, Run writes the front line with the mutex released, and Flush sleeps on
 * changed_ until Run has emptied the deque or its limit passes. The destructor stops Run without
 * draining what waits.
 */
#include "journal/JournalQueue.h"

// thread_ is declared last, so every member that Run touches is built before it starts.
JournalQueue::JournalQueue(Failed failed)
    : failed_(std::move(failed)), thread_([this] { Run(); }) {}

JournalQueue::~JournalQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void JournalQueue::Append(const JournalFile& file, std::string line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (lines_.size() >= QueueLimit) {
    droppedFrom_ = file.path;
    return;
  }
  lines_.push_back({file, std::move(line)});
  changed_.notify_all();
}

bool JournalQueue::Flush(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [this] { return lines_.empty(); });
}

// The front line stays queued while it is written, so that Flush waits for
// it; only this thread takes lines off the queue.
void JournalQueue::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !lines_.empty(); });
    if (stopping_) return;
    const Line line = lines_.front();
    std::string dropped;
    dropped.swap(droppedFrom_);
    lock.unlock();
    if (!dropped.empty()) Fail(dropped, "has more changes waiting than it keeps; some were lost");
    std::string error;
    bool locked = false;
    const bool written =
        AppendJournalLine(line.file, line.text, &error, JournalRotateBytes, &locked);
    if (!written) Fail(line.file.path, error);
    lock.lock();
    // Only a held lock keeps the line at the front for another try; after any other failure it is
    // given up, so one bad path cannot block those behind it.
    if (!written && locked) {
      changed_.wait_for(lock, LockedRetry, [this] { return stopping_; });
      continue;
    }
    lines_.pop_front();
    changed_.notify_all();
  }
}

void JournalQueue::Fail(const std::string& path, const std::string& error) {
  if (failureTold_) return;
  failureTold_ = true;
  if (failed_) failed_(path, error);
}
