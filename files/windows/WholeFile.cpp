// The whole-file writer on Windows: the text goes to a new file beside the
// old one, which is flushed to the disk and then takes the name with
// MoveFileExW, write-through, so that a reader never finds half a file. A
// reparse point stands where Linux has a symbolic link and is refused the
// same way. Access is ruled by the folder's rules, which a new file takes:
// permission bits are Linux's alone.
#include "files/WholeFile.h"

#include <windows.h>

#include <algorithm>

#include "files/Folders.h"
#include "files/Refusals.h"
#include "files/windows/DevicePath.h"
#include "files/windows/SystemError.h"
#include "files/windows/WideText.h"

namespace {

const int NameAttempts = 16;

std::string BaseName(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// False with `error` when the rules refuse what stands at `path`.
bool MayReplace(const std::wstring& path, const WholeFileRules& rules, std::string* error) {
  if (NamesDevice(path)) {
    *error = NotRegularFileRefused;
    return false;
  }
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD cause = GetLastError();
    if (cause == ERROR_FILE_NOT_FOUND) return true;
    *error = SystemErrorText(cause);
    return false;
  }
  // The program's own file replaces a link in its place, never a folder.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *error = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !rules.ownFile ? SymbolicLinkRefused
                                                                           : NotRegularFileRefused;
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !rules.ownFile) {
    *error = SymbolicLinkRefused;
    return false;
  }
  return true;
}

// A new file of a hidden name of its own beside `path`, so that the move
// stays on one volume; CREATE_NEW makes it new, so that nothing put in its
// place is written through.
HANDLE NewFileBeside(const std::string& path, std::wstring* name, DWORD* cause) {
  static LONG made = 0;
  const std::string stem = InFolder(FolderOf(path), "." + BaseName(path) + ".");
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    const unsigned long long number =
        (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64() ^
        static_cast<unsigned long long>(InterlockedIncrement(&made));
    *name = WideText(stem + std::to_string(number % 1000000007ULL));
    const HANDLE file = CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    *cause = GetLastError();
    if (*cause != ERROR_FILE_EXISTS && *cause != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const DWORD part = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1 << 20));
    DWORD put = 0;
    if (!WriteFile(file, text.data() + done, part, &put, nullptr)) return false;
    if (put == 0) {
      SetLastError(ERROR_HANDLE_DISK_FULL);
      return false;
    }
    done += put;
  }
  return true;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& text, std::string* error,
                    const WholeFileRules& rules) {
  const std::wstring target = WideText(path);
  if (!MayReplace(target, rules, error)) return false;
  std::wstring temporary;
  DWORD cause = ERROR_SUCCESS;
  const HANDLE file = NewFileBeside(path, &temporary, &cause);
  if (file == INVALID_HANDLE_VALUE) {
    *error = SystemErrorText(cause);
    return false;
  }
  cause = ERROR_SUCCESS;
  if (!WriteAll(file, text) || !FlushFileBuffers(file)) cause = GetLastError();
  CloseHandle(file);
  if (cause == ERROR_SUCCESS && !MoveFileExW(temporary.c_str(), target.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    cause = GetLastError();
  if (cause == ERROR_SUCCESS) return true;
  DeleteFileW(temporary.c_str());
  *error = SystemErrorText(cause);
  return false;
}
