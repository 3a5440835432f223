#include "console/PortTest.h"

#include <mutex>
#include <thread>

#include "line/ConsoleLine.h"
#include "protocol/Commands.h"
#include "protocol/RegisterMap.h"
#include "protocol/ReplyTiming.h"
#include "protocol/ReplyValue.h"

PortTestResult TestPort(const std::string& device) {
  std::string error;
  std::unique_ptr<ConsoleLine> line = ConsoleLine::Open(device, &error);
  if (!line) return {PortTestOutcome::Failed, error};
  // Whatever waited on the line answers nothing that is sent now.
  line->DropReceived();
  // The register is the first one a connect reads.
  if (!line->Send(ReadRegisterCommand(MicRegister)))
    return {PortTestOutcome::Failed, line->FailureLine()};
  // A reply later than this could not be told from the answer to the next
  // read on a link either. Lines are framed as the link frames them, so a
  // piece cut from noise is never taken for an answer; other lines are
  // passed over.
  const ConsoleLine::Clock::time_point deadline = ConsoleLine::Clock::now() + LateReplyLimit;
  while (std::optional<ConsoleLine::Line> received = line->NextLine(deadline)) {
    if (ReplyValue(received->text.c_str(), received->end) != NoReply)
      return {PortTestOutcome::Answers, "answers"};
  }
  if (line->Failed()) return {PortTestOutcome::Failed, line->FailureLine()};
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
