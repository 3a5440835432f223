#include "serial/ReportMessage.h"

#include <cstdarg>
#include <cstdio>

#include "serial/LinkForm.h"

namespace {
bool Held = false;
}

void HoldMessages(bool held) { Held = held; }

void ReportMessage(const char* format, ...) {
  if (Held) return;
  char message[512];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (Form1 != nullptr && Form1->Memo1 != nullptr) Form1->Memo1->Lines->Add(message);
}
