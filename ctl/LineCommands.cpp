// send and monitor: the line as the terminal view shows it.
#include <cstdio>
#include <filesystem>

#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Journal.h"
#include "ctl/Session.h"
#include "ctl/StopSignals.h"
#include "ctl/TimeStamp.h"
#include "protocol/JournalEntry.h"
#include "protocol/Printable.h"

namespace {

const std::chrono::milliseconds StopCheckInterval(100);

// The log is appended to. A path that is a symbolic link or anything but a
// regular file is refused rather than followed.
std::FILE* OpenLog(const std::string& path) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return nullptr;
  return std::fopen(path.c_str(), "a");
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
    if (std::optional<std::string> received = line->NextLine(next))
      Print(Printable(*received) + "\n");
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
    std::optional<std::string> received =
        line->NextLine(ConsoleLine::Clock::now() + StopCheckInterval);
    if (line->Failed()) {
      exitCode = PortFailed(*line);
      break;
    }
    if (!received) continue;
    const std::string entry =
        TimeStamp(std::chrono::system_clock::now()) + "  " + Printable(*received) + "\n";
    if (log != nullptr) {
      std::fputs(entry.c_str(), log);
      std::fflush(log);
    }
    if (!Print(entry)) break;
  }
  if (log != nullptr) std::fclose(log);
  return exitCode;
}
