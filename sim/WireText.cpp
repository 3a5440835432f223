/*
 * Builds the bytes the simulated console sends: one register answer in a chosen style, or a slice
 * of a repeating flood pattern. Both are pure functions of their arguments, so the caller keeps
 * the flood's position and passes it in as the offset.
 */
#include "sim/WireText.h"

#include <cstdio>

namespace sim {
namespace {

// Four digits and the closing NUL take 5 of the 8 bytes. With "%04X" 840 becomes "0348".
std::string Hex4(std::uint16_t value, const char* format) {
  char text[8];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
  return text;
}

std::string NoiseBytes() {
  std::string noise(1, '\0');
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
  // loop. With the leading NUL the pattern has 129 bytes, none of them a CR.
  for (int byte = 0x80; byte <= 0xFF; ++byte) noise.push_back(static_cast<char>(byte));
  return noise;
}

// The patterns are static so that the returned reference outlives the call. No flood gives the
// empty string.
const std::string& FloodPattern(FloodKind kind) {
  static const std::string lines = "F00D\r";
  static const std::string bytes = "0123456789ABCDEF";
  static const std::string noise = NoiseBytes();
  static const std::string letters = "A";
  static const std::string none;
  switch (kind) {
    case FloodKind::kLines:
      return lines;
    case FloodKind::kBytes:
      return bytes;
    case FloodKind::kNoise:
      return noise;
    case FloodKind::kLetters:
      return letters;
    case FloodKind::kNone:
      break;
  }
  return none;
}

}  // namespace

std::string FormatReply(std::uint16_t value, ReplyStyle style) {
  const std::string upper = Hex4(value, "%04X");
  switch (style) {
    case ReplyStyle::kNormal:
      return upper + "\r";
    case ReplyStyle::kGarbage:
      return "GHIJ\r";
    case ReplyStyle::kShort:
      return upper.substr(0, 2) + "\r";
    case ReplyStyle::kLowerCase:
      return Hex4(value, "%04x") + "\r";
    case ReplyStyle::kTrailingText:
      return upper + " extra\r";
    case ReplyStyle::kCrLf:
      return upper + "\r\n";
    case ReplyStyle::kBinary:
      // The length is given because the text starts with a NUL, where a plain C string would end.
      return upper + std::string("\0\x80\xFF\r", 4);
  }
  return upper + "\r";
}

std::string FloodBytes(FloodKind kind, std::size_t offset, std::size_t size) {
  const std::string& pattern = FloodPattern(kind);
  std::string bytes;
  // Also keeps the remainder below from dividing by zero.
  if (pattern.empty()) return bytes;
  bytes.reserve(size);
  // For lines, offset 7 and size 4 pick places 2, 3, 4 and 0 of the five: "0D", the CR, then "F".
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(pattern[(offset + i) % pattern.size()]);
  return bytes;
}

}  // namespace sim
