#include "ctl/Session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ctl/ExitCodes.h"
#include "ctl/StopSignals.h"
#include "ctl/StoppableOpen.h"
#include "ports/PortMap.h"
#include "protocol/Printable.h"

int Complain(int exitCode, const std::string& message) {
  std::fprintf(stderr, "brennick-ctl: %s\n", message.c_str());
  return exitCode;
}

std::vector<std::string> PortsConfProblemsFor(const std::vector<std::string>& ports) {
  std::vector<std::string> problems;
  for (const std::string& port : ports) {
    if (ports::PortNumber(port.c_str()) == 0) continue;
    for (const std::string& problem : ports::PortsConfProblems())
      problems.push_back(Printable(problem));
    break;
  }
  return problems;
}

// A stop request ends a command without a word of its own: what failed
// under it failed because of it.
std::unique_ptr<ConsoleLine> OpenLine(const Invocation& invocation) {
  // A COM port may be named by ports.conf, as in the window; its skipped
  // lines are told, and the port is opened all the same.
  for (const std::string& problem : PortsConfProblemsFor({invocation.port}))
    Complain(ExitDone, problem);
  std::string error, cause;
  std::unique_ptr<ConsoleLine> line = OpenLineUnlessStopped(invocation.port, &error, &cause);
  // Named as every other message names the port: as given, a COM port with
  // its device ("tcp:studio3:4001: connection refused").
  if (!line && !StopRequested())
    Complain(ExitPort,
             Printable(cause.empty() ? error : PortWithDevice(invocation.port) + ": " + cause));
  return line;
}

int PortFailed(const ConsoleLine& line) {
  if (StopRequested()) return StopStatus();
  return Complain(ExitPort, Printable(line.FailureLine()));
}

int NoAnswer(const ConsoleLine& line, const std::string& what) {
  if (StopRequested()) return StopStatus();
  if (line.Failed()) return PortFailed(line);
  return Complain(ExitNoAnswer, what);
}

bool Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0) return true;
  Complain(ExitOutput, std::string("cannot write the output: ") + std::strerror(errno));
  return false;
}
