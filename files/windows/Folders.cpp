// The program's folders on Windows: its settings in the user's roaming
// application data, what it keeps for itself (the change journal) in the
// local one, as Windows programs keep them.
#include "files/Folders.h"

#include <windows.h>

#include <cstdlib>

#include "files/windows/SystemError.h"
#include "files/windows/WideText.h"

namespace {

const char ProgramFolder[] = "Brennick Console Setup";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\..." or "\\server\...": a relative path counts as unset.
bool IsAbsolute(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

std::string ProgramFolderIn(const wchar_t* variable) {
  const wchar_t* value = _wgetenv(variable);
  const std::string base = value != nullptr ? Utf8Text(value) : "";
  if (!IsAbsolute(base)) return "";
  return InFolder(base, ProgramFolder);
}

// Where the folders below the root begin: after "C:\", or after the share
// of "\\server\share\".
size_t FirstFolderStart(const std::string& folder) {
  if (folder.size() >= 2 && IsSeparator(folder[0]) && IsSeparator(folder[1])) {
    size_t at = 2;
    for (int part = 0; part < 2 && at != std::string::npos; ++part)
      at = folder.find_first_of("\\/", at + 1);
    return at == std::string::npos ? folder.size() : at + 1;
  }
  if (folder.size() >= 2 && folder[1] == ':') return IsSeparator(folder[2]) ? 3 : 2;
  return IsSeparator(folder[0]) ? 1 : 0;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::string ConfigFolder() { return ProgramFolderIn(L"APPDATA"); }

std::string StateFolder() { return ProgramFolderIn(L"LOCALAPPDATA"); }

std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos)
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
  const size_t root = FirstFolderStart(path);
  return separator < root ? path.substr(0, root) : path.substr(0, separator);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && IsSeparator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

// The folders take their access rules from the folder they are made in,
// which in the user's profile is the user's alone.
bool MakeFolderChain(const std::string& folder, std::string* error) {
  if (folder.empty()) {
    *error = ": No such file or directory";
    return false;
  }
  for (size_t separator = folder.find_first_of("\\/", FirstFolderStart(folder));;
       separator = folder.find_first_of("\\/", separator + 1)) {
    const std::string part = folder.substr(0, separator);
    if (!CreateDirectoryW(WideText(part).c_str(), nullptr)) {
      const DWORD cause = GetLastError();
      if (cause != ERROR_ALREADY_EXISTS && !(cause == ERROR_ACCESS_DENIED && IsFolder(part))) {
        *error = part + ": " + SystemErrorText(cause);
        return false;
      }
    }
    if (separator == std::string::npos || separator + 1 == folder.size()) break;
  }
  if (!IsFolder(folder)) {
    *error = folder + ": not a folder";
    return false;
  }
  return true;
}
