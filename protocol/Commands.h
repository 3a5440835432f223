// The text of the console's commands. Every command ends in "!" and nothing
// follows it; addresses and values are four upper-case hex digits, channel
// and fader numbers at least two decimal digits.
#pragma once

#include <string>

std::string ReadRegisterCommand(int address);
std::string WriteRegisterCommand(int address, int value);
// Fader `fader`'s trim, "TR nnvvvv!".
std::string TrimCommand(int fader, int trim);
// Has the console keep what was written.
extern const char SaveCommand[];
