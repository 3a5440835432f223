/*
 * Turns a benchmark's raw samples into order statistics and prints them as text on stdout.
 * SpreadOf condenses the samples, Fixed and SpreadText format them, and the caller puts such
 * strings into a Figure for Report. The verdict is settled by the caller through `met`; nothing
 * here compares numbers with a target.
 */
#include "bench/Figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Nearest rank on sorted values: the smallest value with at least q of all
// values at or below it.
double Rank(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  // Of 5 values, q = 0.10 gives ceil(0.5) = 1, the smallest, and q = 0.90 gives ceil(4.5) = 5, the
  // largest.
  size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  // Rank counts from 1; a rank of 0 would wrap around in the unsigned subtraction.
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

Spread SpreadOf(std::vector<double> values) {
  Spread spread;
  if (values.empty()) return spread;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  // An even count takes the mean of the middle two: 1, 2, 4, 9 gives 3.
  spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  spread.p10 = Rank(values, 0.10);
  spread.p90 = Rank(values, 0.90);
  spread.min = values.front();
  spread.max = values.back();
  spread.runs = n;
  return spread;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string SpreadText(const Spread& spread, int decimals, const std::string& unit) {
  std::ostringstream text;
  text << Fixed(spread.median, decimals) << " (p10 " << Fixed(spread.p10, decimals) << ", p90 "
       << Fixed(spread.p90, decimals) << "; min " << Fixed(spread.min, decimals) << ", max "
       << Fixed(spread.max, decimals) << ")" << (unit.empty() ? "" : " " + unit) << ", "
       << spread.runs << " runs";
  return text.str();
}

void Report(const Figure& figure) {
  const char* verdict = !figure.met ? "-" : *figure.met ? "PASS" : "MISS";
  std::printf("%-44s %s  [reference %s; ratio %s; target %s] %s\n", figure.name.c_str(),
              figure.measured.c_str(), figure.reference.c_str(), figure.ratio.c_str(),
              figure.target.c_str(), verdict);
  std::printf("    spread: %s\n", figure.spread.c_str());
  std::printf("ROW | %s | %s | %s | %s | %s | %s | %s |\n", figure.name.c_str(),
              figure.measured.c_str(), figure.reference.c_str(), figure.ratio.c_str(),
              figure.spread.c_str(), figure.target.c_str(), verdict);
  // Flushed at once because a caller may leave through _exit, which drops buffered output.
  std::fflush(stdout);
}

void Note(const std::string& text) {
  std::printf("NOTE %s\n", text.c_str());
  std::fflush(stdout);
}

int Argument(int argc, char** argv, const char* name, int fallback) {
  // Stops before the last argument, so a name without a value yields the fallback; a value that is
  // no number yields 0.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}
