#include "serial/PortOpener.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/vcl/vcl.h"

// Shared by the opener and its thread, which may outlive the opener.
struct PortOpener::Attempt {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool abandoned = false;
  PortSetup setup;
};

PortOpener::~PortOpener() { Abandon(); }

void PortOpener::Start(int index, int baud) {
  if (attempt_) return;
  std::shared_ptr<Attempt> attempt = std::make_shared<Attempt>();
  attempt_ = attempt;
  // Detached: a window that closes must not wait for a slow open. The
  // handle table outlives every thread, so a late open is closed safely.
  std::thread([attempt, index, baud] {
    PortSetup setup = SetUpPort(index, baud);
    std::unique_lock<std::mutex> lock(attempt->mutex);
    if (attempt->abandoned) {
      lock.unlock();
      if (setup.port != INVALID_HANDLE_VALUE) CloseHandle(setup.port);
      return;
    }
    attempt->setup = setup;
    attempt->done = true;
    attempt->ended.notify_all();
    lock.unlock();
    // Wakes a window that handles its events until the open has ended.
    TThread::Queue(nullptr, [] {});
  }).detach();
}

bool PortOpener::Take(PortSetup* setup, std::chrono::milliseconds wait) {
  if (!attempt_) return false;
  std::unique_lock<std::mutex> lock(attempt_->mutex);
  if (!attempt_->ended.wait_for(lock, wait, [this] { return attempt_->done; })) return false;
  *setup = attempt_->setup;
  lock.unlock();
  attempt_.reset();
  return true;
}

bool PortOpener::AwaitHandlingEvents(PortSetup* setup) {
  while (!Take(setup, std::chrono::milliseconds(0))) {
    if (Application->Terminated()) {
      Abandon();
      return false;
    }
    // Sleeps until the next event: a tick, a click, a close, or the end of
    // the open.
    Application->HandleMessage();
  }
  return true;
}

void PortOpener::Abandon() {
  if (!attempt_) return;
  HANDLE finished = INVALID_HANDLE_VALUE;
  {
    std::lock_guard<std::mutex> lock(attempt_->mutex);
    attempt_->abandoned = true;
    if (attempt_->done) finished = attempt_->setup.port;
  }
  if (finished != INVALID_HANDLE_VALUE) CloseHandle(finished);
  attempt_.reset();
}
