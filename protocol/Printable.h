// Text from the line or from a file, made safe to print on a terminal.
#pragma once

#include <string>

// Bytes outside printable ASCII, and the backslash, written as \xNN, so that
// no control sequence reaches the terminal. Where the terminal takes UTF-8
// (see PrintUtf8), a valid UTF-8 character stands as it is, unless it is a
// control character (U+0080 to U+009F) or one that turns the direction of
// the text (U+202A to U+202E, U+2066 to U+2069): its bytes are written as
// \xNN too.
std::string Printable(const std::string& text);

// Whether Printable lets valid UTF-8 stand: for a program whose terminal
// takes it, told once at its start. Off unless told.
void PrintUtf8(bool utf8);
