#include "protocol/ReplyValue.h"

#include "protocol/HexToInt.h"

namespace {

const int ValueDigits = 4;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

int ReplyValue(const char* line) {
  // The line's NUL is no hex digit, so a short line stops here too.
  for (int i = 0; i < ValueDigits; ++i) {
    if (!IsHexDigit(line[i])) return NoReply;
  }
  return HexToInt(line, 0, ValueDigits);
}

int ReplyValue(const char* line, LineEnd end) {
  if (end == LineEnd::Cut) return NoReply;
  return ReplyValue(line);
}
