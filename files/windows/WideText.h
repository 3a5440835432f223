// Text as Windows' wide calls take it: the program's UTF-8 to UTF-16 and
// back. A byte sequence that is no UTF-8 becomes U+FFFD, never an error.
#pragma once

#include <string>

std::wstring WideText(const std::string& utf8);
std::string Utf8Text(const std::wstring& wide);
