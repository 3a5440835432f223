// show and backup: reading the console's settings out.
#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "ctl/SettingReads.h"
#include "ctl/TimeStamp.h"
#include "files/WholeFile.h"
#include "protocol/Printable.h"
#include "protocol/SettingFile.h"

namespace {

// Reads every setting; on failure says so and gives the exit status.
std::optional<SettingValues> ReadAll(const Invocation& invocation, int* exitCode) {
  // The line belongs to this function and is destroyed on return, so the callers print or write
  // files only after it is gone.
  std::unique_ptr<ConsoleLine> line = OpenLine(invocation);
  if (!line) {
    *exitCode = ExitPort;
    return std::nullopt;
  }
  RegisterReader reader(*line);
  std::string failure;
  std::optional<SettingValues> values = ReadSettings(reader, &failure);
  // `exitCode` is written only on failure; the callers start it at ExitDone and look at it only
  // when no values came back.
  if (!values) *exitCode = NoAnswer(*line, "the console did not answer: " + failure);
  return values;
}

// The result of Complain is dropped, so a warning leaves the command's exit status as it was.
void WarnOfSharedDigitalInput(const SettingValues& values) {
  for (const std::string& warning : SharedDigitalInputWarnings(values))
    Complain(ExitDone, "warning: " + warning);
}

// Standard output, or the file written whole. False after saying why not.
bool SaveText(const std::string& path, const std::string& text) {
  // A lone "-" means standard output; a file of that name can still be written as "./-".
  if (path == "-") return Print(text);
  std::string error;
  if (WriteWholeFile(path, text, &error)) return true;
  Complain(ExitOutput, "cannot write " + Printable(path) + ": " + error);
  return false;
}

}  // namespace

int RunShow(const Invocation& invocation) {
  int exitCode = ExitDone;
  std::optional<SettingValues> values = ReadAll(invocation, &exitCode);
  if (!values) return exitCode;
  if (!Print(invocation.json ? SettingsJson(*values) : SettingsText(*values))) return ExitOutput;
  return ExitDone;
}

int RunBackup(const Invocation& invocation) {
  int exitCode = ExitDone;
  std::optional<SettingValues> values = ReadAll(invocation, &exitCode);
  if (!values) return exitCode;
  // The time is taken after the registers were read, so it marks the end of the reading, not its
  // start.
  const std::string comment = "brennick-ctl backup of " +
                              Printable(PortWithDevice(invocation.port)) + " at " +
                              TimeStamp(std::chrono::system_clock::now());
  // Needs at least one operand; the index is not checked here.
  const std::string& path = invocation.operands[0];
  if (!SaveText(path, FormatSettingFile(*values, comment))) return ExitOutput;
  // Comes after the save, so shared inputs never keep a backup from being written.
  WarnOfSharedDigitalInput(*values);
  return ExitDone;
}
