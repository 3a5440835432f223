// The threads of a facility run: one piece of work per console, at most
// `jobs` consoles at once, each on a thread of its own. The main thread takes
// the results in the file's order and alone prints them, so the lines of two
// consoles never mix.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ConsolePool {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts work(0) ... work(count - 1). A thread takes no new console once a
  // stop is requested, and work that ends after the request is never done.
  ConsolePool(size_t count, size_t jobs, std::function<void(size_t)> work);
  // Joins the threads that have ended; see Ended().
  ~ConsolePool();
  ConsolePool(const ConsolePool&) = delete;
  ConsolePool& operator=(const ConsolePool&) = delete;

  // Waits until work(index) is done: true. False when `deadline` passes or a
  // stop is requested first.
  bool WaitFor(size_t index, Clock::time_point deadline);
  // Whether work(index) is done; what the work wrote is then safe to read.
  bool Done(size_t index);
  // Waits at most `limit` for every thread to end: true. False when one is
  // still in a wait that no stop request cuts short (a connection to a
  // server being made); the caller must then end the process at once,
  // without returning past the work's data.
  bool Ended(std::chrono::milliseconds limit);

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> done;
    size_t next = 0;
    size_t running = 0;
    std::function<void(size_t)> work;
  };
  static void Serve(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  std::vector<std::thread> threads_;
};
