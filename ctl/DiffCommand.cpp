// diff: how the console differs from a setting file, reading only.
#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "ctl/SettingFileInput.h"
#include "ctl/SettingReads.h"
#include "protocol/SettingComparison.h"

// Compares the console with a setting file and tells the result both as output and as exit status.
// The file is read before the port is opened, so a refused file never touches the line.
// Differences decide the status only once they have been printed; failed output gives ExitOutput
// instead.
int RunDiff(const Invocation& invocation) {
  const std::string& path = invocation.operands[0];
  SettingValues file;
  if (int refused = ReadSettingFileAt(path, &file)) return refused;
  std::unique_ptr<ConsoleLine> line = OpenLine(invocation);
  if (!line) return ExitPort;
  RegisterReader reader(*line);
  std::string failure;
  std::optional<SettingValues> console = ReadSettings(reader, &failure);
  if (!console) return NoAnswer(*line, "the console did not answer: " + failure);
  const std::vector<SettingDifference> differences = CompareSettings(*console, file);
  if (!Print(invocation.json ? DifferencesJson(invocation.port, path, differences)
                             : DifferencesText(differences)))
    return ExitOutput;
  return differences.empty() ? ExitDone : ExitDiffersFromFile;
}
