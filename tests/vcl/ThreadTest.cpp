// The thread class: suspended start, Synchronize served by the main thread
// whichever way it waits, stopping and destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/vcl/vcl.h"
#include "tests/vcl/EventWait.h"

using namespace std::chrono_literals;

namespace {

// A thread whose body is given as a function; `Sync` reaches the protected
// call.
class BodyThread : public TThread {
 public:
  explicit BodyThread(std::function<void(BodyThread&)> body, bool suspended = true)
      : TThread(suspended), body_(std::move(body)) {}
  ~BodyThread() override {
    // The body uses this object's members: stop it before they go.
    Terminate();
    WaitFor();
  }
  void Sync(const std::function<void()>& method) { Synchronize(method); }
  bool Stopping() const { return Terminated; }

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(BodyThread&)> body_;
};

const std::thread::id mainThread = std::this_thread::get_id();

// Pumps the way `how` names until `done`, at most a few seconds.
bool ServeUntil(const std::function<bool()>& done) { return PumpUntil(done, 10s); }

TEST(ThreadTest, ASuspendedThreadStartsAtResume) {
  std::atomic<bool> ran{false};
  BodyThread thread([&](BodyThread&) { ran = true; });
  PumpFor(100ms);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(thread.Finished());
  thread.Resume();
  thread.WaitFor();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(thread.Finished());
}

TEST(ThreadTest, WaitForOnAThreadThatNeverRanReturnsAtOnce) {
  BodyThread thread([](BodyThread&) {});
  EXPECT_EQ(thread.WaitFor(), 0);
  EXPECT_FALSE(thread.Finished());
}

// The receive thread's use: each line handed over through Synchronize, the
// thread blocked until the main thread has appended it.
TEST(ThreadTest, SynchronizeRunsOnTheMainThreadBeforeTheCallerGoesOn) {
  std::vector<int> onMain;  // touched only on the main thread...
  std::vector<size_t> seenByThread;
  bool allOnMain = true;
  BodyThread thread([&](BodyThread& self) {
    for (int i = 0; i < 50; ++i) {
      self.Sync([&, i] {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        onMain.push_back(i);
      });
      // ...and read here only after Synchronize returned.
      seenByThread.push_back(onMain.size());
    }
  });
  thread.Resume();
  ASSERT_TRUE(ServeUntil([&] { return thread.Finished(); }));
  thread.WaitFor();
  EXPECT_TRUE(allOnMain);
  ASSERT_EQ(onMain.size(), 50u);
  for (size_t i = 0; i < seenByThread.size(); ++i) EXPECT_EQ(seenByThread[i], i + 1);
}

// The three ways the main thread waits all serve the requests.
class ServedTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ServedTest, SynchronizeIsServedWhileTheMainThreadWaits) {
  const std::string how = GetParam();
  std::atomic<int> served{0};
  BodyThread thread([&](BodyThread& self) {
    for (int i = 0; i < 20; ++i) self.Sync([&] { ++served; });
  });
  thread.Resume();
  // Keeps a broken wait from hanging the test: the loop below stops at the
  // latest when this thread says so.
  std::atomic<bool> giveUp{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 1000 && !thread.Finished(); ++i) std::this_thread::sleep_for(10ms);
    giveUp = true;
  });
  if (how == "WaitFor") {
    thread.WaitFor();
  } else {
    while (!thread.Finished() && !giveUp) {
      if (how == "ProcessMessages") {
        Application->ProcessMessages();
        std::this_thread::sleep_for(1ms);
      } else {
        // Every Synchronize wakes it; the last one comes before the end, so
        // one more look after the thread's end is enough.
        Application->HandleMessage();
        if (served == 20) thread.WaitFor();
      }
    }
  }
  watchdog.join();
  EXPECT_EQ(served, 20);
  EXPECT_TRUE(thread.Finished());
}

INSTANTIATE_TEST_SUITE_P(Waits, ServedTest,
                         ::testing::Values("ProcessMessages", "HandleMessage", "WaitFor"));

TEST(ThreadTest, SynchronizeOnTheMainThreadRunsAtOnce) {
  BodyThread thread([](BodyThread&) {});
  bool ran = false;
  thread.Sync([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(ThreadTest, AnErrorInTheSynchronizedCallComesBackToTheCaller) {
  std::string caught;
  BodyThread thread([&](BodyThread& self) {
    try {
      self.Sync([] { StrToInt("x"); });
    } catch (const EConvertError& e) {
      caught = e.Message.str();
    }
  });
  thread.Resume();
  thread.WaitFor();
  EXPECT_EQ(caught, "'x' is not a valid integer value.");
}

TEST(ThreadTest, DestroyingAThreadBlockedInSynchronizeDoesNotDeadlock) {
  std::atomic<int> served{0};
  auto* thread = new BodyThread([&](BodyThread& self) {
    while (!self.Stopping()) self.Sync([&] { ++served; });
  });
  thread->Resume();
  ASSERT_TRUE(ServeUntil([&] { return served > 5; }));
  delete thread;  // Terminate, then WaitFor serving the last request
  EXPECT_GT(served, 5);
}

// A TThread's own destructor stops a thread whose body only watches
// Terminated.
class LoopThread : public TThread {
 public:
  LoopThread() : TThread(true) {}
  std::atomic<bool> started{false};

 protected:
  void Execute() override {
    started = true;
    while (!Terminated) std::this_thread::sleep_for(1ms);
  }
};

TEST(ThreadTest, TheBaseDestructorTerminatesAndWaits) {
  auto* thread = new LoopThread;
  thread->Resume();
  ASSERT_TRUE(ServeUntil([&] { return thread->started.load(); }));
  delete thread;
  SUCCEED() << "the destructor returned, so the body saw Terminated";
}

// A thread created running starts only once the derived object is complete:
// its body sees what the derived constructor set.
class ReadyThread : public TThread {
 public:
  ReadyThread() : TThread(false), ready(true) {}
  std::atomic<bool> sawReady{false};

 protected:
  void Execute() override { sawReady = ready; }

 private:
  bool ready;
};

TEST(ThreadTest, AThreadCreatedRunningStartsWithTheMessageLoop) {
  ReadyThread thread;
  ASSERT_TRUE(ServeUntil([&] { return thread.Finished(); }));
  EXPECT_TRUE(thread.sawReady);
}

TEST(ThreadTest, WaitForOffTheMainThreadWaitsForTheEnd) {
  std::atomic<bool> release{false};
  BodyThread worker([&](BodyThread&) {
    while (!release) std::this_thread::sleep_for(1ms);
  });
  worker.Resume();
  std::atomic<bool> waited{false};
  BodyThread waiter([&](BodyThread&) {
    worker.WaitFor();
    waited = worker.Finished();
  });
  waiter.Resume();
  PumpFor(50ms);
  EXPECT_FALSE(waited);
  release = true;
  waiter.WaitFor();
  EXPECT_TRUE(waited);
}

}  // namespace
