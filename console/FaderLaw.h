// The fader law: a fader position's high byte mapped to the scale of the
// console's in-hand register.
#pragma once

#include <array>

extern const std::array<int, 256> FaderLaw;

// The smallest table index whose entry is at least twice the stored in-hand
// value; 255 when none is.
int InHandIndexFor(int storedValue);
