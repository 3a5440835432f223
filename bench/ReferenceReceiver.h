// The floor of the window's receive path: the same hand-offs between
// threads, and nothing else. A port thread waits in poll() on the line and
// reads what comes; a receive thread takes it from there, cuts it into lines
// and has the main thread append them to a memo through Synchronize, one
// call for what a read brought, as the program's receive thread does.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/vcl/vcl.h"

class TReferenceReceiver : public TThread {
 public:
  TReferenceReceiver(TMemo* memo, const std::string& device);
  ~TReferenceReceiver() override;

 protected:
  void Execute() override;

 private:
  void ServePort();
  void WakeBoth();

  TMemo* memo_;
  int fd_ = -1;
  int wake_fd_ = -1;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> reads_;
  std::string partial_;
  bool stopping_ = false;
  std::thread port_thread_;
};
