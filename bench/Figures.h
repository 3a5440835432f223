// What every benchmark reports: a figure measured beside its reference, the
// spread over its runs, and its target with a verdict.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Spread {
  double median = 0;
  double p10 = 0;
  double p90 = 0;
  double min = 0;
  double max = 0;
  size_t runs = 0;
};

// Median, 10th and 90th percentile (nearest rank), smallest and largest.
Spread SpreadOf(std::vector<double> values);

struct Figure {
  std::string name;         // what was measured
  std::string measured;     // the figure itself, with its unit
  std::string reference;    // what it was measured beside, or "-"
  std::string ratio;        // figure / reference, or "-"
  std::string spread;       // over the runs
  std::string target;       // e.g. "ratio <= 1.2", or "none"
  std::optional<bool> met;  // nothing when there is no target
};

// Prints the figure for a reader, and once more as a row of the results
// table ("ROW | ... |") for scripts/bench to collect.
void Report(const Figure& figure);
// A line of detail that scripts/bench copies into the results under the table.
void Note(const std::string& text);

std::string Fixed(double value, int decimals);
// "median (p10 p90 | min max)" with the unit once at the end.
std::string SpreadText(const Spread& spread, int decimals, const std::string& unit);

// The number given after `name` on the command line, or `fallback`.
int Argument(int argc, char** argv, const char* name, int fallback);
