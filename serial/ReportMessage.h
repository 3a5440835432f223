// The message sink of the serial layer: one line of the terminal memo per
// message.
#pragma once

// printf-style; the text is cut to 511 characters. Main thread only.
void ReportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While held, messages are dropped: a port tried again and again in the
// background must not fill the terminal with the same failure.
void HoldMessages(bool held);
