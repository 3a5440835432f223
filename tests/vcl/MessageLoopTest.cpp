// The message loop's waits: HandleMessage sleeps until something arrives
// and then returns; Run serves a thread's Synchronize calls.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/vcl/vcl.h"

using namespace std::chrono_literals;

namespace {

class CallThread : public TThread {
 public:
  CallThread(std::chrono::milliseconds delay, std::function<void()> call)
      : TThread(true), delay_(delay), call_(std::move(call)) {}
  ~CallThread() override { WaitFor(); }

 protected:
  void Execute() override {
    std::this_thread::sleep_for(delay_);
    Synchronize(call_);
  }

 private:
  std::chrono::milliseconds delay_;
  std::function<void()> call_;
};

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST(MessageLoopTest, HandleMessageSleepsUntilASynchronizeCallArrives) {
  Application->ProcessMessages();  // nothing left over from start-up
  bool served = false;
  CallThread thread(500ms, [&] { served = true; });
  const double cpuBefore = ProcessSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  thread.Resume();
  int returns = 0;
  while (!served && returns < 1000) {
    Application->HandleMessage();
    ++returns;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  const double cpu = ProcessSeconds() - cpuBefore;
  EXPECT_TRUE(served);
  EXPECT_GE(wall, 0.4) << "it waited for the call";
  // A spinning wait would return thousands of times and burn the whole
  // half second.
  EXPECT_LT(returns, 20);
  EXPECT_LT(cpu, wall / 2);
}

TEST(MessageLoopTest, HandleMessageReturnsForATimerTick) {
  TTimer timer(nullptr);
  timer.Interval = 50;
  int ticks = 0;
  timer.OnTimer = [&](TObject*) { ++ticks; };
  int returns = 0;
  while (ticks == 0 && returns < 100) {
    Application->HandleMessage();
    ++returns;
  }
  EXPECT_EQ(ticks, 1);
}

TEST(MessageLoopTest, ProcessMessagesReturnsWhenNothingWaits) {
  Application->ProcessMessages();
  const auto before = std::chrono::steady_clock::now();
  Application->ProcessMessages();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 2s) << "it never waits";
}

// Run serves the receive thread's calls while the window is open; here a
// call closes the window, which ends Run.
void RunUntilAThreadClosesTheWindow() {
  TForm* form = nullptr;
  Application->CreateForm<TForm>(&form);
  CallThread* thread = new CallThread(200ms, [&] {
    std::fprintf(stderr, "served by Run\n");
    form->Close();
  });
  thread->Resume();
  Application->Run();
  delete thread;
  std::fprintf(stderr, "Run returned\n");
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(MessageLoopTest, RunServesSynchronizeCalls) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunUntilAThreadClosesTheWindow(), testing::ExitedWithCode(0),
              "served by Run\n.*Run returned\n");
}

}  // namespace
