/*
 * Copies the first ten refusals and adds a counting line only beyond that: 11 refusals give ten
 * and "... and 1 more refusal".
 */
#include "ctl/RefusalSummary.h"

std::vector<std::string> RefusalSummary(const std::vector<std::string>& refusals) {
  if (refusals.size() <= RefusalsTold) return refusals;
  std::vector<std::string> summary(refusals.begin(), refusals.begin() + RefusalsTold);
  const size_t rest = refusals.size() - RefusalsTold;
  summary.push_back("... and " + std::to_string(rest) +
                    (rest == 1 ? " more refusal" : " more refusals"));
  return summary;
}
