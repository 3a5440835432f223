#include "protocol/HexToInt.h"

int HexToInt(const char* text, int start, int count) {
  unsigned result = 0;
  for (int i = 0; i < count; ++i) {
    char c = text[start + i];
    int digit = 0;  // anything not a hex digit counts 0
    if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= '0' && c <= '9')
      digit = c - '0';
    result += static_cast<unsigned>(digit) << (4 * (count - 1 - i));
  }
  return static_cast<int>(result);
}
