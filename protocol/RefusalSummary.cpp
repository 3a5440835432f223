/*
 * Shortens refusals either from a finished vector or as RefusalList collects them; both end in
 * Summarised, so the wording is the same.
 */
#include "protocol/RefusalSummary.h"

#include <utility>

namespace {

// The refusals told in full, and a line that counts the `rest` untold.
std::vector<std::string> Summarised(std::vector<std::string> told, size_t rest) {
  if (rest > 0)
    told.push_back("... and " + std::to_string(rest) +
                   (rest == 1 ? " more refusal" : " more refusals"));
  return told;
}

}  // namespace

std::vector<std::string> RefusalSummary(const std::vector<std::string>& refusals) {
  if (refusals.size() <= RefusalsTold) return refusals;
  return Summarised(std::vector<std::string>(refusals.begin(), refusals.begin() + RefusalsTold),
                    refusals.size() - RefusalsTold);
}

void RefusalList::Add(std::string refusal) {
  ++count_;
  if (first_.size() < RefusalsTold) first_.push_back(std::move(refusal));
}

// With 12 refusals added, first_ holds 10 and the last line reads "... and 2 more refusals"; up to
// 10, no line is added.
std::vector<std::string> RefusalList::Summary() const {
  return Summarised(first_, count_ - first_.size());
}
