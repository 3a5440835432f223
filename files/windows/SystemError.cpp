/*
 * Gives fixed phrases for a handful of common codes and asks FormatMessageW for the rest, trimming
 * its answer and adding the code.
 */
#include "files/windows/SystemError.h"

#include <windows.h>

#include "files/windows/WideText.h"

std::string SystemErrorText(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_DIRECTORY:
      return "Not a directory";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "in use by another program";
    default:
      break;
  }
  wchar_t* text = nullptr;
  // The call allocates the buffer itself and stores its address in `text`, hence the cast; inserts
  // such as %1 stay unexpanded, since no arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length > 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  // In English, code 87 arrives as "The parameter is incorrect.\r\n" and leaves as "The parameter
  // is incorrect (error 87)".
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                            words.back() == L' ' || words.back() == L'.'))
    words.pop_back();
  const std::string number = "error " + std::to_string(error);
  return words.empty() ? number : Utf8Text(words) + " (" + number + ")";
}
