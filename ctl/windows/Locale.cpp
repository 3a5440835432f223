// The Windows console takes UTF-8 once its code pages are set to it; the
// command line comes as UTF-16 from Windows itself, since the narrow one
// the C runtime hands main() is in the code page of the desk's language.
#include <windows.h>
// CommandLineToArgvW.
#include <shellapi.h>

#include "ctl/Locale.h"
#include "files/windows/WideText.h"

bool LocaleTakesUtf8() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  return true;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8Text(wide[i]));
  LocalFree(wide);
  return arguments;
}
