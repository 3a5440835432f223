// Reading hexadecimal digits out of a reply line.
#pragma once

// The value of `count` characters of `text` from `start`, the first the most
// significant digit. Reads exactly `count` characters, NULs included; every
// character that is no hex digit counts 0. Of more than eight digits only
// the last eight count: the result has 32 bits.
int HexToInt(const char* text, int start, int count);
