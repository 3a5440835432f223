// The Ports dialog's Test: whether a console answers on a port, found out on
// a thread of its own so that the window never waits for it. The port is
// opened on its own; the link in use is never touched.
#pragma once

#include <memory>
#include <string>

enum class PortTestOutcome { Answers, NoReply, Failed };

struct PortTestResult {
  PortTestOutcome outcome = PortTestOutcome::NoReply;
  // What the row shows: "answers", "no reply", or the line that says why the
  // port did not open ("studio3.example:4001: connection refused").
  std::string text;
};

// Opens `device` (a device path or a network port's name), reads the mic
// register once and closes it again. Blocks for up to the reply limit after
// the open, and the open itself may take up to 2 s on a network port.
PortTestResult TestPort(const std::string& device);

// One test under way on a thread of its own.
class PortTestRun {
 public:
  PortTestRun() = default;
  // A test still under way is left to end by itself; its result is dropped.
  ~PortTestRun();
  PortTestRun(const PortTestRun&) = delete;
  PortTestRun& operator=(const PortTestRun&) = delete;

  // Starts testing `device` unless a test is under way.
  void Start(const std::string& device);
  bool Running() const { return shared_ != nullptr; }
  // True once the test has ended, with its result; the run is then free for
  // the next Start. Never waits.
  bool Take(PortTestResult* result);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
