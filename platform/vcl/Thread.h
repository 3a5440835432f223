// The thread class: a thread body in `Execute`, a stop request in
// `Terminated`, and `Synchronize` to have the main thread run a call.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/vcl/Classes.h"

class TThread : public TObject {
 public:
  // A suspended thread starts at `Resume`; a running one at once.
  explicit TThread(bool CreateSuspended);
  // Requests a stop and waits for the body to end, as the class library does.
  // A derived class whose body uses its own members stops it in its own
  // destructor first.
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void Resume();
  void Terminate();
  // Waits until `Execute` has returned. On the main thread it keeps serving
  // `Synchronize` calls meanwhile, so a thread blocked in one still ends.
  int WaitFor();
  bool Finished() const;

  // Kept for the class library's shape; this program never sets it.
  bool FreeOnTerminate = false;

  // Has the main thread run `method` at its next serving, as Synchronize
  // does, without waiting for it. Any thread may call it, a thread of
  // another kind too; `AThread` is kept for the class library's shape.
  static void Queue(TThread* AThread, const std::function<void()>& method);

  // Reads as a bool in `Execute`: `while (!Terminated)`.
  class TerminatedFlag {
   public:
    operator bool() const { return value_.load(std::memory_order_acquire); }

   private:
    friend class TThread;
    std::atomic<bool> value_{false};
  };

 protected:
  virtual void Execute() = 0;
  // Blocks this thread until the main thread has run `method`. Served by
  // Application->Run, ProcessMessages, HandleMessage and WaitFor.
  void Synchronize(const std::function<void()>& method);

  TerminatedFlag Terminated;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
