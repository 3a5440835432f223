// Reading hexadecimal digits out of a reply line.
#pragma once

// The value of `count` characters of `text` from `start`, the first the most
// significant digit. Reads exactly `count` characters, NULs included; every
// character that is no hex digit counts 0.
int HexToInt(const char* text, int start, int count);
