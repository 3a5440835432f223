// The message sink of the serial layer: one line of the terminal memo per
// message.
#pragma once

// printf-style; the text is cut to 511 characters. Main thread only.
void ReportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
