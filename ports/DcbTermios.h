// The device control block in terms of a terminal's settings.
#pragma once

#include <termios.h>

#include "platform/win32_types/Win32Types.h"

namespace ports {

// The DCB that a terminal's settings describe. Members a terminal does not
// hold get the values a Windows driver starts with (binary mode, DTR and RTS
// enabled).
DCB DcbFromTermios(const termios& settings);

// Writes the line settings of dcb into settings, keeping them raw. Returns
// ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for a speed, data size, parity or
// stop-bit value that a terminal cannot take.
DWORD ApplyDcbToTermios(const DCB& dcb, termios* settings);

// What GetCommState reports once a DCB has been set: the device's word for
// the members a terminal really holds (speed, stop bits, flow control), and
// the last DCB set for all the others. A pseudo-terminal forces 8 data bits
// and no parity, and no terminal holds DTR and RTS control modes, so those
// read back as set.
DCB MergeWithLastSet(const DCB& last_set, const DCB& device);

// The termios speed code for a baud rate; false for a rate there is no code
// for.
bool SpeedForBaud(DWORD baud, speed_t* speed);

// The baud rate of a termios speed code; 0 for a code that is not a rate.
DWORD BaudForSpeed(speed_t speed);

}  // namespace ports
