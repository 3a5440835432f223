// Reply values and the hex digits under them, read from any line. A reply
// has a value exactly when its first four characters are hex digits, and
// then it is those digits' value; HexToInt of any count is the value of its
// last eight digits at most, the way a 32-bit number holds them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "protocol/HexToInt.h"
#include "protocol/ReplyValue.h"

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Counted from the last character: digit k weighs 16 to the k.
std::uint32_t LastEightDigits(const std::string& text) {
  std::uint32_t value = 0;
  const std::size_t count = text.size() < 8 ? text.size() : 8;
  for (std::size_t k = 0; k < count; ++k) {
    const int digit = DigitValue(text[text.size() - 1 - k]);
    value += static_cast<std::uint32_t>(digit < 0 ? 0 : digit) << (4 * k);
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string text = provider.ConsumeRemainingBytesAsString();
  const char* line = text.c_str();  // ends at its first NUL, as a line of the ring does

  const int value = ReplyValue(line);
  bool fourDigits = std::strlen(line) >= 4;
  for (int i = 0; fourDigits && i < 4; ++i) fourDigits = DigitValue(line[i]) >= 0;
  if (fourDigits) {
    const int expected = DigitValue(line[0]) << 12 | DigitValue(line[1]) << 8 |
                         DigitValue(line[2]) << 4 | DigitValue(line[3]);
    Require(value == expected, "four hex digits give their value");
  } else {
    Require(value == NoReply, "a line without four hex digits has no value");
  }

  const int count = static_cast<int>(text.size());
  Require(static_cast<std::uint32_t>(HexToInt(text.data(), 0, count)) == LastEightDigits(text),
          "HexToInt is the value of the last eight digits at most");
  return 0;
}
