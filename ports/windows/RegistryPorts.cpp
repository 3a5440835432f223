/*
 * Gathers COM ports from two places: the value data under the SERIALCOMM key, and the present
 * devices of the ports setup class. Both paths read text through StringValue and pass it to
 * ComNumber, so whatever is no COM name drops out as 0, and ComName then gives one spelling.
 * Failures yield empty or shorter results, not errors.
 */
#include "ports/windows/RegistryPorts.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <setupapi.h>

#include <algorithm>

#include "files/windows/WideText.h"
#include "ports/windows/ComNames.h"

namespace ports {
namespace {

// The device setup class of serial and parallel ports.
const GUID kPortsClass = {
    0x4D36E978, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// A string value of the key, or empty. Registry strings need not end in a
// NUL: the length read counts.
std::string StringValue(HKEY key, const wchar_t* name) {
  wchar_t text[256];
  DWORD type = 0;
  DWORD size = sizeof text;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::string();
  }
  // The size comes back in bytes: "COM12" with its NUL is 12 bytes, 6 characters, and the erase
  // cuts it to 5.
  std::wstring value(text, size / sizeof(wchar_t));
  value.erase(std::find(value.begin(), value.end(), L'\0'), value.end());
  return Utf8Text(value);
}

std::string FriendlyName(HDEVINFO devices, SP_DEVINFO_DATA* device) {
  wchar_t text[256];
  DWORD type = 0;
  if (!SetupDiGetDeviceRegistryPropertyW(devices, device, SPDRP_FRIENDLYNAME, &type,
                                         reinterpret_cast<BYTE*>(text), sizeof text - sizeof *text,
                                         nullptr) ||
      type != REG_SZ) {
    return std::string();
  }
  // The call was offered one character less than the buffer holds, so this last place is free for
  // a NUL.
  text[255] = L'\0';
  return Utf8Text(text);
}

}  // namespace

std::vector<std::string> RegisteredComNames() {
  std::vector<int> numbers;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
      // Set afresh for each value, because RegEnumValueW overwrites it with the length of the name
      // it returned.
      DWORD name_length = sizeof name / sizeof *name;
      if (RegEnumValueW(key, index, name, &name_length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        break;
      }
      const int number = ComNumber(StringValue(key, name));
      if (number != 0) numbers.push_back(number);
    }
    RegCloseKey(key);
  }
  // Sorted as numbers, since as text COM10 would come before COM9; unique drops only neighbours,
  // so it needs this order.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::vector<std::string> names;
  for (int number : numbers) names.push_back(ComName(number));
  return names;
}

std::map<std::string, std::string> FriendlyNamesOfPorts() {
  std::map<std::string, std::string> names;
  HDEVINFO devices = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return names;
  SP_DEVINFO_DATA device;
  device.cbSize = sizeof device;
  for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    const int number = ComNumber(StringValue(key, L"PortName"));
    RegCloseKey(key);
    const std::string friendly = FriendlyName(devices, &device);
    // The class holds parallel ports too, and a name such as LPT1 gives 0 here.
    if (number != 0 && !friendly.empty()) names[ComName(number)] = friendly;
  }
  SetupDiDestroyDeviceInfoList(devices);
  return names;
}

}  // namespace ports
