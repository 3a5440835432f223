/*
 * Keeps the cause of the last failed open, alone and behind the device's name, in thread-local
 * strings, so a thread reads only what was recorded on it.
 */
#include "ports/OpenFailure.h"

namespace ports {
namespace {

thread_local std::string last_detail;
thread_local std::string last_cause;

}  // namespace

const char kHeldByAnotherProgram[] = "held by another program";

bool IsPortInUseRefusal(const std::string& words) {
  // The whole text must match exactly, without a line end.
  return words == "Port already in use" || words == "Port's device already in use";
}

std::string LastOpenFailureDetail() { return last_detail; }

std::string LastOpenFailureCause() { return last_cause; }

void RecordOpenFailure(const std::string& device, const std::string& cause) {
  last_detail = device + ": " + cause;
  last_cause = cause;
}

void ClearOpenFailure() {
  last_detail.clear();
  last_cause.clear();
}

}  // namespace ports
