#include "ctl/Locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

bool LocaleTakesUtf8() {
  // The locale is taken only to read its character set; the program goes on
  // in the "C" locale, so that nothing else it does changes with it.
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
