#pragma once
// The command line of brennick-console-sim.

#include <string>

#include "sim/ConsoleSim.h"

namespace sim {

enum class FlagsResult { kRun, kHelp, kError };

// Fills `options` from the arguments (argv[0] is the program). An --init file
// is read here. On kError, `error` says what is wrong.
FlagsResult ParseSimFlags(int argc, const char* const* argv, SimOptions* options,
                          std::string* error);

const char* SimUsage();

}  // namespace sim
