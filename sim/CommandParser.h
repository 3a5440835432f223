#pragma once
// Turns the text of one framed command ("RM 038C!") into a `Command`.
// Only the exact formats the program sends are accepted: upper-case hex
// digits, two-digit channel numbers, one blank after the mnemonic.

#include <optional>
#include <string>

#include "sim/Command.h"

namespace sim {

// Returns nothing for a text that is no command of the console.
std::optional<Command> ParseCommand(const std::string& text);

}  // namespace sim
