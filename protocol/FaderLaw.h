// The fader law: a fader position's high byte mapped to the scale of the
// console's in-hand register, which holds half an entry.
#pragma once

#include <array>

extern const std::array<int, 256> FaderLaw;

// The smallest table index whose entry is at least twice the stored in-hand
// value; 255 when none is.
int InHandIndexFor(int storedValue);
// The fader position the window shows for a stored in-hand value.
int InHandPositionFor(int storedValue);
// What "Set to Fader" stores for the fader value v (0 to 65536).
int InHandValueFor(int v);
// What "Reset Fader" stores: half the law at the reference position, 1660.
int ResetInHandValue();
