// Text strings and the string-to-integer conversion of the class library.
#include "platform/vcl/SysUtils.h"

#include <cstdint>
#include <limits>

// Null gives the empty text, because a std::string must not be built from a null pointer.
String::String(const char* text) : text_(text != nullptr ? text : "") {}

String::String(const std::string& text) : text_(text) {}

// Copies exactly `length` bytes, zero bytes included. A negative length would turn huge in the
// cast, so it gives the empty text instead.
String::String(const char* text, int length)
    : text_(text != nullptr && length > 0 ? std::string(text, static_cast<size_t>(length))
                                          : std::string()) {}

int String::ToInt() const { return StrToInt(*this); }

namespace {

[[noreturn]] void ThrowNotAnInteger(const String& text) {
  throw EConvertError(String("'") + text + String("' is not a valid integer value."));
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int StrToInt(const String& text) {
  const std::string& s = text.str();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;

  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }

  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    i += 1;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }

  // Blanks alone, a lone sign or a bare "$" or "0x" stop here; the loop below would run no rounds
  // and yield 0.
  if (i >= s.size()) ThrowNotAnInteger(text);

  // Hexadecimal takes all 32 bits, so "$FFFFFFFF" reads as -1 as it does in
  // the class library; decimal must fit the signed range.
  const uint64_t limit =
      hex ? 0xFFFFFFFFull : (negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1);
  uint64_t value = 0;
  for (; i < s.size(); ++i) {
    int digit = hex ? HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    // Trailing blanks are refused too: "12 " throws.
    if (digit < 0) ThrowNotAnInteger(text);
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // Checked after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // cannot wrap, however long the text.
    if (value > limit) ThrowNotAnInteger(text);
  }

  if (hex) {
    uint32_t bits = static_cast<uint32_t>(value);
    // Negates modulo 2^32: "-$1" becomes 0xFFFFFFFF, returned as -1.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  // Widened before negating, because the 2147483648 of "-2147483648" does not fit an int.
  if (negative) return static_cast<int>(-static_cast<int64_t>(value));
  return static_cast<int>(value);
}

String IntToStr(int value) { return String(std::to_string(value)); }
