// Calls that other threads hand to the main thread (Synchronize), and the
// lock under which the threads' own done flags change, so that a main thread
// waiting for a thread also wakes for its Synchronize requests.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

class MainThreadQueue {
 public:
  static MainThreadQueue& Instance();

  // Off the main thread: blocks until the main thread has run `method`, and
  // rethrows what it threw. On the main thread: runs it at once.
  void RunAndWait(const std::function<void()>& method);
  // Any thread: the main thread runs `work` at its next serving; nobody waits.
  void Post(std::function<void()> work);

  // Main thread: runs every request that waits, oldest first.
  void Serve();
  // Main thread: serves requests until `done` holds. `done` is evaluated
  // under the queue's lock; state it reads must change through Change().
  void ServeUntil(const std::function<bool()>& done);
  // Any thread: blocks until `done` holds, without serving (for threads
  // other than the main thread).
  void WaitUntil(const std::function<bool()>& done);

  // Applies `change` under the queue's lock and wakes every waiter.
  void Change(const std::function<void()>& change);
  // Reads state that changes through Change().
  bool Read(const std::function<bool()>& read);
  // Any thread: whether a thread waits in RunAndWait (Synchronize) for the
  // main thread to run its call.
  bool CallerWaits();

 private:
  struct Request {
    std::function<void()> method;
    bool waited = false;
    bool done = false;
    std::exception_ptr error;
  };

  // Takes the oldest request, or null; with the lock held.
  Request* TakeLocked();
  void RunRequest(Request* request, std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Request*> requests_;
};
