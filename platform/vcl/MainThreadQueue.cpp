// The Synchronize queue. A request is pushed under the lock, the main thread
// is woken through the wake pipe (its event loop) and the queue's condition
// variable (a main thread blocked in WaitFor), and the caller sleeps until
// the request is marked done under the same lock, so everything the call did
// happens before Synchronize returns.
#include "platform/vcl/MainThreadQueue.h"

#include <algorithm>
#include <chrono>

#include "platform/vcl/QtApplication.h"
#include "platform/vcl/WakePipe.h"

MainThreadQueue& MainThreadQueue::Instance() {
  static MainThreadQueue* queue = new MainThreadQueue;  // outlives static destructors
  return *queue;
}

void MainThreadQueue::RunAndWait(const std::function<void()>& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  Request request;
  request.method = method;
  request.waited = true;
  std::unique_lock<std::mutex> lock(mutex_);
  requests_.push_back(&request);
  changed_.notify_all();
  lock.unlock();
  WakeMainThread(0);
  lock.lock();
  changed_.wait(lock, [&] { return request.done; });
  if (request.error) std::rethrow_exception(request.error);
}

void MainThreadQueue::Post(std::function<void()> work) {
  auto* request = new Request;
  request->method = std::move(work);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    changed_.notify_all();
  }
  WakeMainThread(0);
}

MainThreadQueue::Request* MainThreadQueue::TakeLocked() {
  if (requests_.empty()) return nullptr;
  Request* request = requests_.front();
  requests_.pop_front();
  return request;
}

void MainThreadQueue::RunRequest(Request* request, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  std::exception_ptr error;
  try {
    request->method();
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  if (request->waited) {
    request->error = error;
    request->done = true;
    changed_.notify_all();
  } else {
    delete request;
  }
}

void MainThreadQueue::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (Request* request = TakeLocked()) RunRequest(request, lock);
}

void MainThreadQueue::ServeUntil(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (Request* request = TakeLocked()) RunRequest(request, lock);
    if (done()) return;
    // Every change that matters notifies; the time limit only guards against
    // a change made without the lock.
    changed_.wait_for(lock, std::chrono::milliseconds(200));
  }
}

void MainThreadQueue::WaitUntil(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, done);
}

void MainThreadQueue::Change(const std::function<void()>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  change();
  changed_.notify_all();
}

bool MainThreadQueue::Read(const std::function<bool()>& read) {
  std::lock_guard<std::mutex> lock(mutex_);
  return read();
}

bool MainThreadQueue::CallerWaits() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(requests_.begin(), requests_.end(),
                     [](const Request* request) { return request->waited; });
}
