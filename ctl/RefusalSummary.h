// Refusals as a user reads them: a file with a bad line on every line is
// told in a screenful, not in as many lines as it has.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How many refusals are told in full.
const size_t RefusalsTold = 10;

// The first RefusalsTold refusals, and then, when there are more, one line
// that counts the rest: "... and 523990 more refusals".
std::vector<std::string> RefusalSummary(const std::vector<std::string>& refusals);
