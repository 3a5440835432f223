// ports.conf on Windows: in the user's roaming application data, read with a
// limit on its size.
#include "ports/PortsConfFile.h"

#include <windows.h>

#include <cstdlib>

#include "files/windows/WideText.h"

namespace ports {
namespace {

const char* const kFolder = "Brennick Console Setup";
const char* const kFileName = "ports.conf";

PortsConf WholeFileProblem(const std::string& why) {
  PortsConf conf;
  conf.problems.push_back({0, why});
  return conf;
}

std::string ReadFailure(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return "cannot be read: access denied";
    case ERROR_SHARING_VIOLATION:
      return "cannot be read: held by another program";
    default:
      return "cannot be read (error " + std::to_string(error) + ")";
  }
}

// The file's text, or a problem when it is no plain file or too large.
PortsConf ReadOpenFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return WholeFileProblem("is not a regular file; none of it is used");
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &count, nullptr)) {
      return WholeFileProblem(ReadFailure(GetLastError()));
    }
    if (count == 0) break;
    text.append(buffer, count);
    if (text.size() > kLargestPortsConf) {
      return WholeFileProblem("is larger than " + std::to_string(kLargestPortsConf) +
                              " bytes; none of it is used");
    }
  }
  return ParsePortsConf(text);
}

}  // namespace

std::string PortsConfPath() {
  const wchar_t* folder = _wgetenv(L"APPDATA");
  if (folder == nullptr || folder[0] == L'\0') return std::string();
  return Utf8Text(folder) + "\\" + kFolder + "\\" + kFileName;
}

PortsConf ReadPortsConf(const std::string& path) {
  if (path.empty()) return PortsConf();
  HANDLE file = CreateFileW(WideText(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            // Opens a folder too, so that it is refused as
                            // no file rather than as a denied one.
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return PortsConf();
    return WholeFileProblem(ReadFailure(error));
  }
  PortsConf conf = ReadOpenFile(file);
  CloseHandle(file);
  return conf;
}

}  // namespace ports
