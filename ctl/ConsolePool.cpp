#include "ctl/ConsolePool.h"

#include <algorithm>

#include "ctl/StopSignals.h"

namespace {

// A stop signal cannot wake a condition variable, so waits look at the stop
// flag this often.
const std::chrono::milliseconds StopCheckInterval(20);

}  // namespace

ConsolePool::ConsolePool(size_t count, size_t jobs, std::function<void(size_t)> work)
    : state_(std::make_shared<State>()) {
  state_->done.assign(count, false);
  state_->work = std::move(work);
  const size_t threads = std::min(count, std::max<size_t>(jobs, 1));
  state_->running = threads;
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back(Serve, state_);
}

ConsolePool::~ConsolePool() {
  const bool allEnded = Ended(std::chrono::milliseconds(0));
  for (std::thread& thread : threads_) {
    if (allEnded)
      thread.join();
    else
      thread.detach();
  }
}

void ConsolePool::Serve(const std::shared_ptr<State>& state) {
  for (;;) {
    size_t index;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (StopRequested() || state->next >= state->done.size()) break;
      index = state->next++;
    }
    state->work(index);
    // Work that ends once a stop is requested was cut short by it: a wait it
    // left early looks like a console that gave no reply, which is not what
    // the console did. It never counts as done, so nobody reports it.
    if (StopRequested()) break;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->done[index] = true;
    }
    state->changed.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    --state->running;
  }
  state->changed.notify_all();
}

bool ConsolePool::WaitFor(size_t index, Clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  while (!state_->done[index]) {
    const Clock::time_point now = Clock::now();
    if (StopRequested() || now >= deadline) return false;
    state_->changed.wait_until(lock, std::min(deadline, now + StopCheckInterval));
  }
  return true;
}

bool ConsolePool::Done(size_t index) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->done[index];
}

bool ConsolePool::Ended(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(lock, limit, [this] { return state_->running == 0; });
}
