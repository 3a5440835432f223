// Text from the line or from a file, made safe to print on a terminal.
#pragma once

#include <string>

// Bytes outside printable ASCII, and the backslash, written as \xNN, so that
// no control sequence reaches the terminal.
std::string Printable(const std::string& text);
