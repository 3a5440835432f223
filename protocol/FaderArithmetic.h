// The arithmetic of the fader panel's wire values.
#pragma once

// The track bar stands upside down: its top is position 0 and fader value
// 65536.
int TrackBarValue(int position);
// The trim that puts a fader at value v, with 0x2000 at the reference
// position 42750: the exact integer quotient v * 8192 / 42750.
int TrimValue(int v);
// The trim of the reference position, which "Reset Fader" sends.
const int ResetTrimValue = 0x2000;
// The FaderLaw index of a track-bar value: its bits 8 to 15.
int FaderLawIndex(int v);
