// What the reader and the writer say of a file's place that holds what they
// will not use: the same words for both.
#pragma once

#include <cstddef>
#include <string>

inline constexpr char SymbolicLinkRefused[] = "it is a symbolic link, which is not followed";
inline constexpr char NotRegularFileRefused[] = "not a regular file";

// A size as a refusal says it: whole mebibytes, else bytes.
inline std::string SizeInWords(size_t bytes) {
  const size_t mebibyte = 1 << 20;
  if (bytes % mebibyte == 0) return std::to_string(bytes / mebibyte) + " MiB";
  return std::to_string(bytes) + " bytes";
}
