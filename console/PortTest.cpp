#include "console/PortTest.h"

#include <mutex>
#include <thread>

#include "protocol/Commands.h"
#include "protocol/RegisterMap.h"
#include "protocol/ReplyTiming.h"
#include "protocol/ReplyValue.h"
#include "serial/PortProbe.h"

PortTestResult TestPort(const std::string& device) {
  // A reply later than this could not be told from the answer to the next
  // read on a link either; the register is the first one a connect reads.
  ProbeResult probe = ProbePort(device, ReadRegisterCommand(MicRegister), LateReplyLimit,
                                [](const char* line, LineEnd end) { return ReplyValue(line, end) != NoReply; });
  if (!probe.failure.empty()) return {PortTestOutcome::Failed, probe.failure};
  if (probe.answered) return {PortTestOutcome::Answers, "answers"};
  return {PortTestOutcome::NoReply, "no reply"};
}

// Shared by the run and its thread, which may outlive the run.
struct PortTestRun::Shared {
  std::mutex mutex;
  bool done = false;
  PortTestResult result;
};

PortTestRun::~PortTestRun() = default;

void PortTestRun::Start(const std::string& device) {
  if (shared_) return;
  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  shared_ = shared;
  // Detached: a dialog that closes must not wait for a slow open.
  std::thread([shared, device] {
    PortTestResult result = TestPort(device);
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->result = result;
    shared->done = true;
  }).detach();
}

bool PortTestRun::Take(PortTestResult* result) {
  if (!shared_) return false;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (!shared_->done) return false;
    *result = shared_->result;
  }
  shared_.reset();
  return true;
}
