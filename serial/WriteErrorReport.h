// The memo line of a failed write, once for each streak of failures: a line
// that takes nothing fails every write that follows, and the terminal would
// fill with the same line until the port counts as lost.
#pragma once

#include <chrono>

class WriteErrorReport {
 public:
  // Reports "Windows comm write error!!" unless it belongs to the streak
  // already reported: failures less than the port's write limit apart make
  // one streak, whatever went out between them, since a line that has
  // stopped taking bytes still takes a write now and then into its buffers.
  void Failed();

 private:
  bool Failures = false;
  std::chrono::steady_clock::time_point LastFailure;
};
