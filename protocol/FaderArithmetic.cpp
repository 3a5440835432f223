/*
 * Integer fader conversions; TrimValue widens before multiplying, so int cannot overflow.
 */
#include "protocol/FaderArithmetic.h"

int TrackBarValue(int position) { return 65536 - position; }

int TrimValue(int v) { return static_cast<int>(static_cast<long long>(v) * 8192 / 42750); }

int FaderLawIndex(int v) { return (v >> 8) & 0xFF; }
