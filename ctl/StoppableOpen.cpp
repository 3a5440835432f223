#include "ctl/StoppableOpen.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "ctl/StopSignals.h"
#include "ports/NetworkPortName.h"
#include "ports/PortMap.h"

namespace {

const std::chrono::milliseconds StopCheckInterval(20);
// How long an abandoned open may still take to end: a terminal device opens
// at once, and must be let go properly (its exclusive hold outlives a bare
// close); a network open that still hangs is left to the end of the program.
const std::chrono::milliseconds AbandonGrace(100);

struct Attempt {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  bool abandoned = false;
  std::unique_ptr<ConsoleLine> line;
  std::string error;
  std::string cause;
};

void Run(const std::shared_ptr<Attempt>& attempt, const std::string& port) {
  std::string error, cause;
  std::unique_ptr<ConsoleLine> line = ConsoleLine::Open(port, &error, &cause, StopRequested);
  std::lock_guard<std::mutex> lock(attempt->mutex);
  if (attempt->abandoned) line.reset();
  attempt->line = std::move(line);
  attempt->error = error;
  attempt->cause = cause;
  attempt->done = true;
  attempt->ended.notify_all();
}

// A terminal device opens at once, whatever the line does; only a network
// port's open waits on another machine. A thread costs about as much
// processor time as a console's seven register reads, so a check of many
// consoles starts one only where an open can hang.
bool OpenMayHang(const std::string& port) {
  ports::NetworkPortName ignored;
  return ports::ParseNetworkPortName(ports::DevicePathForPort(port.c_str()), &ignored) !=
         ports::NetworkNameCheck::kNotNetwork;
}

}  // namespace

std::unique_ptr<ConsoleLine> OpenLineUnlessStopped(const std::string& port, std::string* error,
                                                   std::string* cause) {
  if (!OpenMayHang(port)) {
    error->clear();
    if (StopRequested()) return nullptr;
    return ConsoleLine::Open(port, error, cause, StopRequested);
  }
  auto attempt = std::make_shared<Attempt>();
  try {
    std::thread(Run, attempt, port).detach();
  } catch (const std::system_error&) {
    *error = "no thread to open the port on";
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(attempt->mutex);
  while (!attempt->done) {
    if (StopRequested()) {
      attempt->abandoned = true;
      attempt->ended.wait_for(lock, AbandonGrace, [&] { return attempt->done; });
      error->clear();
      return nullptr;
    }
    attempt->ended.wait_for(lock, StopCheckInterval);
  }
  *error = attempt->error;
  if (cause != nullptr) *cause = attempt->cause;
  return std::move(attempt->line);
}
