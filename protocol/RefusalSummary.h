// Refusals as a user reads them: a file with a bad line on every line is
// told in a screenful, not in as many lines as it has, by the window and by
// brennick-ctl alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How many refusals are told in full.
const size_t RefusalsTold = 10;

// The first RefusalsTold refusals, and then, when there are more, one line
// that counts the rest: "... and 523990 more refusals".
std::vector<std::string> RefusalSummary(const std::vector<std::string>& refusals);

// The refusals of one reading, kept as they will be told: the first
// RefusalsTold in full and a count of all. A file of a million bad lines
// then costs what ten do, not a copy of the file for every line.
class RefusalList {
 public:
  void Add(std::string refusal);
  // Whether the next refusal would only be counted, so that its text need
  // not be made; CountUntold counts it.
  bool Full() const { return first_.size() >= RefusalsTold; }
  void CountUntold() { ++count_; }

  bool Empty() const { return count_ == 0; }
  size_t Count() const { return count_; }
  // The first RefusalsTold, in order.
  const std::vector<std::string>& First() const { return first_; }
  // As RefusalSummary says every refusal added.
  std::vector<std::string> Summary() const;

 private:
  std::vector<std::string> first_;
  size_t count_ = 0;
};
