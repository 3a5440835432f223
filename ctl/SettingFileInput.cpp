#include "ctl/SettingFileInput.h"

#include <vector>

#include "ctl/ExitCodes.h"
#include "ctl/RefusalSummary.h"
#include "ctl/Session.h"
#include "ctl/SmallFile.h"
#include "protocol/Printable.h"
#include "protocol/SettingFile.h"

int RefuseAll(const std::vector<std::string>& refusals) {
  for (const std::string& refusal : RefusalSummary(refusals)) Complain(ExitUsage, refusal);
  return Complain(ExitUsage, "nothing was sent");
}

int ReadSettingFileAt(const std::string& path, SettingValues* wanted) {
  std::string text, error;
  if (!ReadSmallFile(path, &text, &error))
    return Complain(ExitUsage,
                    "cannot read " + Printable(path) + ": " + error + ", nothing was sent");
  std::vector<std::string> refusals;
  *wanted = ParseSettingFile(text, path, &refusals);
  if (!refusals.empty()) return RefuseAll(refusals);
  return ExitDone;
}
