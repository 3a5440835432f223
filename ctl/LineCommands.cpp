// send and monitor: the line as the terminal view shows it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Journal.h"
#include "ctl/Session.h"
#include "ctl/StopSignals.h"
#include "ctl/TimeStamp.h"
#include "files/AppendFile.h"
#include "journal/JournalEntry.h"
#include "protocol/Printable.h"

namespace {

const std::chrono::milliseconds StopCheckInterval(100);

// The log is appended to. A path that is a symbolic link or anything but a
// regular file is refused rather than followed: the open itself refuses a
// link, and what was opened is looked at, not the name, which another
// program could change in between. Nothing waits on a FIFO.
std::FILE* OpenLog(const std::string& path) {
  const int fd = OpenForAppending(path);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::FILE* log = fdopen(fd, "a");
  if (log == nullptr) close(fd);
  return log;
}

// One entry, whole, in the log. False after saying why not.
bool Log(std::FILE* log, const std::string& path, const std::string& entry) {
  if (std::fputs(entry.c_str(), log) >= 0 && std::fflush(log) == 0) return true;
  Complain(ExitOutput, "cannot write to " + Printable(path) + ": " + std::strerror(errno));
  return false;
}

}  // namespace

int RunSend(const Invocation& invocation) {
  std::unique_ptr<ConsoleLine> line = OpenLine(invocation);
  if (!line) return ExitPort;
  // Lines that came before the text was sent do not answer it.
  line->DropReceived();
  const std::string typed = invocation.operands[0] + "\r";
  if (!line->Send(typed)) return PortFailed(*line);
  JournalChange(invocation, TypedSetting, std::nullopt, std::nullopt, typed);
  const auto until = ConsoleLine::Clock::now() + std::chrono::milliseconds(invocation.waitMs);
  while (!StopRequested() && ConsoleLine::Clock::now() < until) {
    const auto next = std::min(until, ConsoleLine::Clock::now() + StopCheckInterval);
    std::optional<ConsoleLine::Line> received = line->NextLine(next);
    if (received && !Print(Printable(received->text) + "\n")) return ExitOutput;
    if (line->Failed()) return PortFailed(*line);
  }
  return ExitDone;
}

int RunMonitor(const Invocation& invocation) {
  std::FILE* log = nullptr;
  if (!invocation.logPath.empty()) {
    log = OpenLog(invocation.logPath);
    if (log == nullptr)
      return Complain(ExitUsage, "cannot append to " + Printable(invocation.logPath) +
                                     " (a regular file is needed)");
  }
  std::unique_ptr<ConsoleLine> line = OpenLine(invocation);
  int exitCode = line ? ExitDone : ExitPort;
  while (line && !StopRequested()) {
    std::optional<ConsoleLine::Line> received =
        line->NextLine(ConsoleLine::Clock::now() + StopCheckInterval);
    if (line->Failed()) {
      exitCode = PortFailed(*line);
      break;
    }
    if (!received) continue;
    const std::string entry =
        TimeStamp(std::chrono::system_clock::now()) + "  " + Printable(received->text) + "\n";
    if ((log != nullptr && !Log(log, invocation.logPath, entry)) || !Print(entry)) {
      exitCode = ExitOutput;
      break;
    }
  }
  if (log != nullptr) std::fclose(log);
  return exitCode;
}
