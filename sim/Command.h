#pragma once
// One command of the console's wire grammar, decoded.

#include <cstdint>

namespace sim {

enum class CommandKind {
  kReadRegister,   // "RM aaaa!"
  kWriteRegister,  // "WM aaaa vvvv!"
  kMicOrLine,      // "MC 1+!": number is 1 or 2, on means "+" (microphone)
  kInputSource,    // "AB 03B!": number is the channel, on means "B" (digital)
  kPhone1,         // "M1 nnP!": number is the channel
  kPhone2,         // "M2 nnP!"
  kSave,           // "SV!"
  kTally,          // "TC +!": on means "+" (continuous)
  kAutoCue,        // "AQ +!": on means "+" (AutoCue on)
  kTrim,           // "TR nnvvvv!": number is the fader, value the trim
};

struct Command {
  CommandKind kind = CommandKind::kSave;
  std::uint16_t address = 0;
  std::uint16_t value = 0;
  int number = 0;
  bool on = false;
};

}  // namespace sim
