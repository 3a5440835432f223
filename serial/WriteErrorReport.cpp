/*
 * Holds a run of write failures down to one memo line by timing each failure against the last.
 */
#include "serial/WriteErrorReport.h"

#include "line/LineSetup.h"
#include "serial/ReportMessage.h"

void WriteErrorReport::Failed() {
  const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  const bool sameStreak = Failures && now - LastFailure < std::chrono::milliseconds(WriteLimitMs);
  Failures = true;
  // Moves on with unreported failures too, so a long streak stays one streak.
  LastFailure = now;
  if (!sameStreak) ReportMessage("Windows comm write error!!");
}
