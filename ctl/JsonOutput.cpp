/*
 * Serializes the object first and then rewrites the finished text, so keys and values are covered
 * alike. The escapes keep the JSON valid because characters beyond ASCII can stand only inside its
 * strings.
 */
#include "ctl/JsonOutput.h"

#include <cstdio>

namespace {

// The character that the UTF-8 bytes at `at` write when it is one to hide,
// else 0.
unsigned HiddenAt(const std::string& text, size_t at, size_t* length) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const size_t left = text.size() - at;
  // These controls take two bytes, and the second equals the code point: C2 9B is U+009B.
  if (left >= 2 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {
    *length = 2;
    return byte(1);
  }
  if (left >= 3 && byte(0) == 0xE2) {
    // The bytes E2 80 AE give 0x2000 | 0 | 0x2E, which is U+202E.
    const unsigned character = 0x2000u | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
    const bool continued = (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80;
    if (continued && ((character >= 0x202A && character <= 0x202E) ||
                      (character >= 0x2066 && character <= 0x2069))) {
      *length = 3;
      return character;
    }
  }
  return 0;
}

}  // namespace

std::string JsonOutputLine(const nlohmann::ordered_json& json) {
  using Json = nlohmann::ordered_json;
  return WithHiddenCharactersEscaped(json.dump(-1, ' ', false, Json::error_handler_t::replace)) +
         "\n";
}

std::string WithHiddenCharactersEscaped(const std::string& json) {
  std::string safe;
  for (size_t i = 0; i < json.size();) {
    size_t length = 0;
    const unsigned hidden = HiddenAt(json, i, &length);
    if (hidden == 0) {
      safe += json[i++];
      continue;
    }
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\u%04x", hidden);
    safe += escaped;
    i += length;
  }
  return safe;
}
