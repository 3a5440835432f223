#include "ctl/FacilityRun.h"

#include <cstdio>
#include <cstdlib>

#include "ctl/ExitCodes.h"
#include "ctl/Session.h"
#include "protocol/RefusalSummary.h"

namespace {

// A stopped check's threads leave their waits within one read's wait
// (100 ms) and then close their ports; this is ample for that, and short
// enough that Ctrl-C ends the program within a second.
const std::chrono::milliseconds ThreadEndLimit(500);

}  // namespace

int RefuseFacility(const std::vector<std::string>& refusals) {
  for (const std::string& refusal : RefusalSummary(refusals)) Complain(ExitUsage, refusal);
  return Complain(ExitUsage, "no port was opened");
}

int EndRun(ConsolePool& pool, int exitStatus) {
  if (pool.Ended(ThreadEndLimit)) return exitStatus;
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(exitStatus);
}
