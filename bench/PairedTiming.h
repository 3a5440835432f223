// Timing the program and its reference in turns, A B A B ..., so that
// whatever else the machine does falls on both, and reporting the pairs
// against a ratio target.
#pragma once

#include <functional>
#include <string>
#include <vector>

double MillisecondsOf(const std::function<void()>& work);

struct Pairs {
  std::vector<double> program_ms;
  std::vector<double> reference_ms;
  std::vector<double> ratios;
  int failures = 0;

  void Add(double program, double reference);
};

// Reports the median ratio of the pairs against `ratio_target`; a figure
// with failed reads misses its target.
void ReportPairs(const std::string& name, const std::string& reference_name, const Pairs& pairs,
                 double ratio_target);
