// The commands the program may ever send: the console's command table, no
// more. A drill checks that a misbehaving console never draws anything else
// out of the program.
#pragma once

#include <string>
#include <vector>

// True for a command of the table, operands in their ranges.
bool IsCommandOfTheTable(const std::string& command);
// True for a register read, "RM xxxx!".
bool IsRead(const std::string& command);
// The commands that are not register reads.
std::vector<std::string> WithoutReads(const std::vector<std::string>& commands);
