// What the fuzz targets share: a property check that stops the run with its
// name, and input cut into pieces as a line or a socket may deliver it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Stops the run, so that libFuzzer keeps the input, when a property fails.
inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

// `bytes` cut into pieces of 1 to 64 bytes, their lengths drawn from a
// sequence that `seed` starts: the same input always gives the same cut.
inline std::vector<std::string> PiecesOf(const std::string& bytes, std::uint32_t seed) {
  std::vector<std::string> pieces;
  std::uint32_t state = seed | 1;
  for (std::size_t at = 0; at < bytes.size();) {
    state = state * 1664525u + 1013904223u;
    const std::size_t length = 1 + (state >> 24) % 64;
    pieces.push_back(bytes.substr(at, length));
    at += length;
  }
  return pieces;
}

inline bool IsPrintableAscii(const std::string& text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}
