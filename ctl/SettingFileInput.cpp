#include "ctl/SettingFileInput.h"

#include <vector>

#include "ctl/ExitCodes.h"
#include "ctl/RefusalSummary.h"
#include "ctl/Session.h"
#include "files/BoundedRead.h"
#include "protocol/Printable.h"
#include "protocol/SettingFile.h"

int RefuseAll(const std::vector<std::string>& refusals) {
  for (const std::string& refusal : RefusalSummary(refusals)) Complain(ExitUsage, refusal);
  return Complain(ExitUsage, "nothing was sent");
}

int ReadSettingFileAt(const std::string& path, SettingValues* wanted) {
  const BoundedRead file = ReadBoundedFile(path);
  if (!file.Read())
    return Complain(ExitUsage,
                    "cannot read " + Printable(path) + ": " + file.error + ", nothing was sent");
  std::vector<std::string> refusals;
  *wanted = ParseSettingFile(file.text, path, &refusals);
  if (!refusals.empty()) return RefuseAll(refusals);
  return ExitDone;
}
