// Whether a file name leads to a device rather than a file: "NUL", "CON",
// "COM1" (in any folder, with any extension, as Windows reads them) or a
// name in the device space ("\\.\COM1"). Such a name is never opened as a
// file: opening a serial port has effects of its own.
#pragma once

#include <string>

bool NamesDevice(const std::wstring& path);
