/*
 * Formats a message into the window's memo, or drops it while either is missing.
 */
#include "serial/ReportMessage.h"

#include <cstdarg>
#include <cstdio>

#include "serial/LinkForm.h"

void ReportMessage(const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  // Text beyond 511 characters is cut off.
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (Form1 != nullptr && Form1->Memo1 != nullptr) Form1->Memo1->Lines->Add(message);
}
