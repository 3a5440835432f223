/*
 * Copies text byte by byte into a form for the terminal, escaping what may not stand. Bytes from
 * 0x80 up pass only when KeepUtf8 is set, Utf8Length accepts the sequence and IsHidden does not
 * object. The flag is atomic and read once per call, so one text is treated alike throughout.
 */
#include "protocol/Printable.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> KeepUtf8{false};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 character at `at`, or 0: no overlong form,
// no surrogate, nothing past U+10FFFF.
size_t Utf8Length(const std::string& text, size_t at, unsigned long* codePoint) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  unsigned long value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, value = lead & 0x1F;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3, value = lead & 0x0F;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4, value = lead & 0x07;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(c)) return 0;
    value = (value << 6) | (c & 0x3F);
  }
  // Indexed by length, the smallest value that needs that many bytes: E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < least[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

// Controls of the upper half, and the characters that turn the direction in
// which a terminal shows what follows.
bool IsHidden(unsigned long codePoint) {
  return (codePoint >= 0x80 && codePoint <= 0x9F) || (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void AppendEscaped(unsigned char c, std::string* shown) {
  char escaped[8];
  snprintf(escaped, sizeof escaped, "\\x%02X", c);
  *shown += escaped;
}

}  // namespace

std::string Printable(const std::string& text) {
  const bool keepUtf8 = KeepUtf8.load(std::memory_order_relaxed);
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
      continue;
    }
    unsigned long codePoint = 0;
    const size_t length = keepUtf8 && c >= 0x80 ? Utf8Length(text, i, &codePoint) : 0;
    if (length > 0 && !IsHidden(codePoint)) {
      shown += text.substr(i, length);
      // The loop's own increment adds the last step.
      i += length - 1;
      continue;
    }
    // Escapes one byte only; the rest of a refused character follows in later rounds, as a
    // continuation byte is never a valid lead. U+202E comes out as \xE2\x80\xAE.
    AppendEscaped(c, &shown);
  }
  return shown;
}

void PrintUtf8(bool utf8) { KeepUtf8.store(utf8, std::memory_order_relaxed); }
