// A flood of numbered lines ("L0000001" and on, each with a carriage
// return) from a stand-in console, as fast as the far side takes them. The
// console holds only a few MiB for the line, so the flood is handed over
// piece by piece, topped up whenever little is left waiting.
#pragma once

#include <string>

#include "sim/ConsoleSim.h"

std::string NumberedLine(int n);

class NumberedFlood {
 public:
  // Lines `first` to `last`.
  NumberedFlood(sim::ConsoleSim& console, int first, int last);
  // Hands the console the next piece when little is waiting; true once
  // every line has been handed over.
  bool TopUp();

 private:
  sim::ConsoleSim& console_;
  int next_;
  int last_;
};
