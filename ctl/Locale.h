// The user's locale, as far as brennick-ctl's text in and out depends on
// it: on Linux the locale's character set, on Windows (ctl/windows/) the
// console set to UTF-8.
#pragma once

#include <string>
#include <vector>

// Whether the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8: the
// terminal then shows a file name such as "plän.conf" as it is.
bool LocaleTakesUtf8();

// The command line's arguments, the program's name left out, as UTF-8 on
// Windows too.
std::vector<std::string> ProgramArguments(int argc, char** argv);
