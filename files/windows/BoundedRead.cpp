// The bounded reader on Windows. A reparse point (a symbolic link, a
// junction) stands where Linux has a symbolic link and is refused the same
// way; a device's name is refused before anything is opened.
#include "files/BoundedRead.h"

#include <windows.h>

#include "files/Refusals.h"
#include "files/windows/DevicePath.h"
#include "files/windows/SystemError.h"
#include "files/windows/WideText.h"

namespace {

BoundedRead Refused(ReadRefusal refusal, const std::string& error) {
  BoundedRead read;
  read.refusal = refusal;
  read.error = error;
  return read;
}

BoundedRead SystemRefusal(DWORD error) {
  const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  return Refused(missing ? ReadRefusal::Missing : ReadRefusal::SystemError, SystemErrorText(error));
}

// What the attributes refuse, if anything.
bool RefusedByAttributes(DWORD attributes, BoundedRead* read) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    *read = Refused(ReadRefusal::SymbolicLink, SymbolicLinkRefused);
    return true;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *read = Refused(ReadRefusal::NotRegularFile, NotRegularFileRefused);
    return true;
  }
  return false;
}

// Reads to the end, or until more than `largest` bytes have come: a file may
// grow after its size was looked at.
BoundedRead ReadAll(HANDLE file, size_t largest) {
  BoundedRead read;
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return SystemRefusal(GetLastError());
    if (got == 0) return read;
    read.text.append(buffer, got);
    if (read.text.size() > largest)
      return Refused(ReadRefusal::TooLarge, "larger than " + SizeInWords(largest));
  }
}

BoundedRead ReadOpenFile(HANDLE file, size_t largest) {
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK)
    return Refused(ReadRefusal::NotRegularFile, NotRegularFileRefused);
  if (!GetFileInformationByHandle(file, &information)) return SystemRefusal(GetLastError());
  BoundedRead read;
  if (RefusedByAttributes(information.dwFileAttributes, &read)) return read;
  const unsigned long long size =
      (static_cast<unsigned long long>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  if (size > largest) return Refused(ReadRefusal::TooLarge, "larger than " + SizeInWords(largest));
  return ReadAll(file, largest);
}

}  // namespace

BoundedRead ReadBoundedFile(const std::string& path, size_t largest) {
  const std::wstring name = WideText(path);
  if (NamesDevice(name)) return Refused(ReadRefusal::NotRegularFile, NotRegularFileRefused);
  // The name is asked first only so that a link or a folder is refused as
  // such; what counts is asked of what was opened.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SystemRefusal(GetLastError());
  BoundedRead read;
  if (RefusedByAttributes(attributes, &read)) return read;
  // The reparse point itself, never what it leads to, should one be put in
  // the file's place meanwhile; other programs may go on with the file.
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemRefusal(GetLastError());
  read = ReadOpenFile(file, largest);
  CloseHandle(file);
  return read;
}
