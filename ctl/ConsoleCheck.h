// One console of a facility: its port opened, every setting read as show
// reads them, and compared with its plan as diff compares. Each console is
// checked on a thread of its own with a line of its own; the checks share
// nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/SettingComparison.h"
#include "protocol/SettingValues.h"

enum class ConsoleState {
  AsPlanned,   // set as its plan says
  Differs,     // some settings are not as planned
  NoPlan,      // answered; nothing to compare with
  NoReply,     // the port opened, the console did not answer
  CannotOpen,  // the port cannot be opened, or failed in use
  Held,        // another program, such as the window, has the port open
  TimedOut,    // not done when the run's time was up
};

struct ConsoleOutcome {
  ConsoleState state = ConsoleState::TimedOut;
  std::string cause;                           // NoReply, CannotOpen: why
  std::vector<SettingDifference> differences;  // Differs: what
};

// Opens the port and reads every setting. The values, or nothing with
// `failure` saying why: CannotOpen, Held or NoReply.
std::optional<SettingValues> ReadConsoleSettings(const std::string& port, ConsoleOutcome* failure);

// Reads the console at `port` and compares it with `plan`, if it has one.
ConsoleOutcome CheckConsole(const std::string& port, const std::optional<SettingValues>& plan);
