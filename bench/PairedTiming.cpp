/*
 * Times a piece of work and turns paired program and reference times into one reported figure. Add
 * keeps the three lists in step, so that ReportPairs can judge the target by the ratios and give
 * the plain times beside them.
 */
#include "bench/PairedTiming.h"

#include <chrono>

#include "bench/Figures.h"

double MillisecondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void Pairs::Add(double program, double reference) {
  program_ms.push_back(program);
  reference_ms.push_back(reference);
  ratios.push_back(program / reference);
}

void ReportPairs(const std::string& name, const std::string& reference_name, const Pairs& pairs,
                 double ratio_target) {
  Spread program = SpreadOf(pairs.program_ms);
  Spread reference = SpreadOf(pairs.reference_ms);
  // The median of the ratios, not the ratio of the medians: pairs 10/20, 20/10 and 30/15 give 2,
  // where the medians 20 and 15 would give 1.33.
  Spread ratio = SpreadOf(pairs.ratios);
  Figure figure;
  figure.name = name;
  figure.measured = Fixed(program.median, 2) + " ms";
  figure.reference = reference_name + " " + Fixed(reference.median, 2) + " ms";
  figure.ratio = Fixed(ratio.median, 3);
  figure.spread = "ratio " + SpreadText(ratio, 3, "");
  figure.target = "ratio <= " + Fixed(ratio_target, 1);
  figure.met = pairs.failures == 0 && ratio.median <= ratio_target;
  Report(figure);
  Note(name + ": program " + SpreadText(program, 2, "ms") + "; reference " +
       SpreadText(reference, 2, "ms") + "; failed reads " + std::to_string(pairs.failures));
}
