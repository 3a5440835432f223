// show and backup: reading the console's settings out.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "protocol/Printable.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "protocol/SettingFile.h"
#include "ctl/SettingReads.h"
#include "ctl/TimeStamp.h"

namespace {

// Reads every setting; on failure says so and gives the exit status.
std::optional<SettingValues> ReadAll(const Invocation& invocation, int* exitCode) {
  std::unique_ptr<ConsoleLine> line = OpenLine(invocation);
  if (!line) {
    *exitCode = ExitPort;
    return std::nullopt;
  }
  RegisterReader reader(*line);
  std::string failure;
  std::optional<SettingValues> values = ReadSettings(reader, &failure);
  if (!values) *exitCode = NoAnswer(*line, "the console did not answer: " + failure);
  return values;
}

void WarnOfSharedDigitalInput(const SettingValues& values) {
  for (const std::string& warning : SharedDigitalInputWarnings(values))
    Complain(ExitDone, "warning: " + warning);
}

bool SaveText(const std::string& path, const std::string& text) {
  if (path == "-") return Print(text);
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  bool written = std::fputs(text.c_str(), file) >= 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace

int RunShow(const Invocation& invocation) {
  int exitCode = ExitDone;
  std::optional<SettingValues> values = ReadAll(invocation, &exitCode);
  if (!values) return exitCode;
  Print(invocation.json ? SettingsJson(*values) : SettingsText(*values));
  return ExitDone;
}

int RunBackup(const Invocation& invocation) {
  int exitCode = ExitDone;
  std::optional<SettingValues> values = ReadAll(invocation, &exitCode);
  if (!values) return exitCode;
  const std::string comment = "brennick-ctl backup of " +
                              Printable(PortWithDevice(invocation.port)) + " at " +
                              TimeStamp(std::chrono::system_clock::now());
  const std::string& path = invocation.operands[0];
  if (!SaveText(path, FormatSettingFile(*values, comment)))
    return Complain(ExitUsage, "cannot write " + Printable(path) + ": " + std::strerror(errno));
  WarnOfSharedDigitalInput(*values);
  return ExitDone;
}
