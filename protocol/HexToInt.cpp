#include "protocol/HexToInt.h"

int HexToInt(const char* text, int start, int count) {
  unsigned result = 0;
  for (int i = 0; i < count; ++i) {
    char c = text[start + i];
    unsigned digit = 0;  // anything not a hex digit counts 0
    if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    // Each digit moves the earlier ones up one place. Past eight digits the
    // first ones leave the 32 bits, as a shift by the digit's place would
    // let them, without shifting by 32 or more.
    result = (result << 4) | digit;
  }
  return static_cast<int>(result);
}
