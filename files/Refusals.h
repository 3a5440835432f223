// What the reader and the writer say of a file's place that holds what they
// will not use: the same words for both.
#pragma once

inline constexpr char SymbolicLinkRefused[] = "it is a symbolic link, which is not followed";
inline constexpr char NotRegularFileRefused[] = "not a regular file";
