// The console's registers that the program reads and writes, and the values
// it writes to them.
#pragma once

const int MicRegister = 0x33B;     // bit 0 channel 1, bit 1 channel 2: set means mic
const int InputRegister = 0x326;   // bits 2, 3, 8, 9: channels 3, 4, 9, 10 on digital
const int Phone1Register = 0x348;  // the channel on the phone, less one
const int Phone2Register = 0x34A;
const int TallyRegister = 0x318;    // bit 13: continuous tallies
const int AutoCueRegister = 0x33F;  // bit 2: AutoCue off
const int InHandRegister = 0x330;   // the in-hand setting, half the FaderLaw scale

// Faders 1 to 10 read from 0x38C to 0x395; the fader number in a command has
// two digits, so fader 99 is the last that can be named.
const int FirstFaderRegister = 0x38C;
const int FaderCount = 10;
const int HighestFaderNumber = 99;

// What a phone register holds once its phone is switched off.
const int PhoneOff = 255;
