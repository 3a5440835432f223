// The thread class on std::thread. The done flag changes under the main
// thread queue's lock, so WaitFor on the main thread can sleep on one
// condition and still serve a thread that is blocked in Synchronize.
#include "platform/vcl/Thread.h"

#include <mutex>
#include <thread>

#include "platform/vcl/MainThreadQueue.h"
#include "platform/vcl/QtApplication.h"

struct TThread::Impl {
  TThread* owner = nullptr;
  std::thread thread;
  std::mutex startJoinMutex;
  bool started = false;   // under startJoinMutex
  bool finished = false;  // under the queue's lock
  bool createdRunning = false;
  // Lets a deferred start find out that the object is gone.
  std::shared_ptr<TThread*> self;

  void Start() {
    std::lock_guard<std::mutex> lock(startJoinMutex);
    if (started) return;
    started = true;
    thread = std::thread([this] { Body(); });
  }

  void Body() {
    try {
      owner->Execute();
    } catch (...) {
      // The class library keeps an exception that ends a thread body to
      // itself; the program goes on.
    }
    MainThreadQueue::Instance().Change([this] { finished = true; });
  }

  bool Started() {
    std::lock_guard<std::mutex> lock(startJoinMutex);
    return started;
  }

  void Join() {
    std::lock_guard<std::mutex> lock(startJoinMutex);
    if (thread.joinable()) thread.join();
  }
};

TThread::TThread(bool CreateSuspended) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->self = std::make_shared<TThread*>(this);
  impl_->createdRunning = !CreateSuspended;
  if (!CreateSuspended) {
    // The body may only start once the derived object is complete, which a
    // base constructor cannot know: start from the main thread's next
    // serving of its queue (the message loop, ProcessMessages or WaitFor).
    std::weak_ptr<TThread*> self = impl_->self;
    MainThreadQueue::Instance().Post([self] {
      if (auto thread = self.lock()) (*thread)->Resume();
    });
  }
}

TThread::~TThread() {
  if (impl_->Started() && !Finished()) {
    Terminate();
    WaitFor();
  }
  impl_->Join();
}

void TThread::Resume() { impl_->Start(); }

void TThread::Terminate() { Terminated.value_.store(true, std::memory_order_release); }

int TThread::WaitFor() {
  if (!impl_->Started()) {
    // A suspended thread that never ran has nothing to wait for.
    if (!impl_->createdRunning) return 0;
    Resume();
  }
  Impl* impl = impl_.get();
  if (IsMainThread()) {
    MainThreadQueue::Instance().ServeUntil([impl] { return impl->finished; });
  } else {
    MainThreadQueue::Instance().WaitUntil([impl] { return impl->finished; });
  }
  impl_->Join();
  return 0;
}

bool TThread::Finished() const {
  Impl* impl = impl_.get();
  return MainThreadQueue::Instance().Read([impl] { return impl->finished; });
}

void TThread::Synchronize(const std::function<void()>& method) {
  MainThreadQueue::Instance().RunAndWait(method);
}

void TThread::Queue(TThread*, const std::function<void()>& method) {
  MainThreadQueue::Instance().Post(method);
}
