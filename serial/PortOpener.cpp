#include "serial/PortOpener.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "serial/OpenPort.h"

// Shared by the opener and its thread, which may outlive the opener.
struct PortOpener::Attempt {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool abandoned = false;
  HANDLE port = INVALID_HANDLE_VALUE;
};

PortOpener::~PortOpener() { Abandon(); }

void PortOpener::Start(int index) {
  if (attempt_) return;
  std::shared_ptr<Attempt> attempt = std::make_shared<Attempt>();
  attempt_ = attempt;
  // Detached: a window that closes must not wait for a slow open. The
  // handle table outlives every thread, so a late open is closed safely.
  std::thread([attempt, index] {
    HANDLE port = CreatePortHandle(index);
    std::unique_lock<std::mutex> lock(attempt->mutex);
    if (attempt->abandoned) {
      lock.unlock();
      if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
      return;
    }
    attempt->port = port;
    attempt->done = true;
    attempt->ended.notify_all();
  }).detach();
}

bool PortOpener::Take(HANDLE* port, std::chrono::milliseconds wait) {
  if (!attempt_) return false;
  std::unique_lock<std::mutex> lock(attempt_->mutex);
  if (!attempt_->ended.wait_for(lock, wait, [this] { return attempt_->done; })) return false;
  *port = attempt_->port;
  lock.unlock();
  attempt_.reset();
  return true;
}

void PortOpener::Abandon() {
  if (!attempt_) return;
  HANDLE finished = INVALID_HANDLE_VALUE;
  {
    std::lock_guard<std::mutex> lock(attempt_->mutex);
    attempt_->abandoned = true;
    if (attempt_->done) finished = attempt_->port;
  }
  if (finished != INVALID_HANDLE_VALUE) CloseHandle(finished);
  attempt_.reset();
}
