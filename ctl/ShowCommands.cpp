// show and backup: reading the console's settings out.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "ctl/SettingReads.h"
#include "ctl/TimeStamp.h"
#include "protocol/Printable.h"
#include "protocol/SettingFile.h"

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

// Two channels of a pair both on their digital input: the console shows it,
// but no setting command can make it so again.
void WarnOfSharedDigitalInput(const SettingValues& values) {
  const Setting pairs[][2] = {{Setting::Chan3AD, Setting::Chan9AD},
                              {Setting::Chan4AD, Setting::Chan10AD}};
  for (const auto& pair : pairs)
    if (values[pair[0]] == 1 && values[pair[1]] == 1)
      Complain(ExitDone, std::string("warning: ") + InfoOf(pair[0]).caption + " and " +
                             InfoOf(pair[1]).caption +
                             " both read digital; restore refuses that, so choose one of "
                             "them in the file before restoring it");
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
