// The value that a register reply carries, or none.
#pragma once

#include "protocol/LineFramer.h"

// What a read returns when it has no value: no register holds it, so a
// caller can never mistake it for one.
const int NoReply = -1;

// The register value of a reply line: its first four characters read as hex
// digits, upper or lower case; whatever follows them is ignored. A line that
// is shorter, or whose first four characters are not all hex digits (line
// noise, a console at another baud rate), has no value: NoReply.
int ReplyValue(const char* line);

// The same for a line as the framer ended it: a piece cut at the longest
// line's length is noise that no console ended, and has no value whatever it
// begins with.
int ReplyValue(const char* line, LineEnd end);
