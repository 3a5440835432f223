/*
 * Turns a setting file into wanted values; an unreadable file and refused contents both end as
 * complaints and ExitUsage.
 */
#include "ctl/SettingFileInput.h"

#include <vector>

#include "ctl/ExitCodes.h"
#include "ctl/Session.h"
#include "files/BoundedRead.h"
#include "protocol/Printable.h"
#include "protocol/RefusalSummary.h"
#include "protocol/SettingFile.h"

int RefuseAll(const RefusalList& refusals) {
  for (const std::string& refusal : refusals.Summary()) Complain(ExitUsage, refusal);
  return Complain(ExitUsage, "nothing was sent");
}

int ReadSettingFileAt(const std::string& path, SettingValues* wanted) {
  const BoundedRead file = ReadBoundedFile(path);
  if (!file.Read())
    return Complain(ExitUsage,
                    "cannot read " + Printable(path) + ": " + file.error + ", nothing was sent");
  RefusalList refusals;
  *wanted = ParseSettingFile(file.text, path, &refusals);
  // `wanted` has been assigned by now even when there are refusals, so a caller may use it only
  // after ExitDone.
  if (!refusals.Empty()) return RefuseAll(refusals);
  return ExitDone;
}
