// The user's locale, as far as brennick-ctl's output depends on it.
#pragma once

// Whether the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8: the
// terminal then shows a file name such as "plän.conf" as it is.
bool LocaleTakesUtf8();
