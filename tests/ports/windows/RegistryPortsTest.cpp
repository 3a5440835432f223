// The serial ports Windows lists under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM are
// the ones to choose from. The test lists a port of its own there, and takes
// it away again.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "ports/PortDiscovery.h"

namespace {

// Puts a value into the registry's list of serial ports and checks that ListSerialDevices reports
// it, sorted by COM number, and passes over a name of another kind. SetUp opens the key or skips
// the test, ListPort writes through that key, and TearDown deletes the value before closing it.
const wchar_t kSerialComm[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
const wchar_t kTestDevice[] = L"\\Device\\BrennickTestSerial";

class RegistryPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_READ | KEY_SET_VALUE, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      GTEST_SKIP() << "the registry's list of serial ports cannot be written here";
    }
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no key was opened.
    if (key_ == nullptr) return;
    RegDeleteValueW(key_, kTestDevice);
    RegCloseKey(key_);
  }

  void ListPort(const wchar_t* com_name) {
    // REG_SZ data is sized in bytes with its terminating null: COM217 takes 7 wide characters, 14
    // bytes.
    const DWORD size = static_cast<DWORD>((wcslen(com_name) + 1) * sizeof(wchar_t));
    ASSERT_EQ(
        RegSetValueExW(key_, kTestDevice, 0, REG_SZ, reinterpret_cast<const BYTE*>(com_name), size),
        ERROR_SUCCESS);
  }

  static bool Listed(const std::vector<ports::PortEntry>& list, const std::string& com_name) {
    return std::any_of(list.begin(), list.end(), [&](const ports::PortEntry& port) {
      return port.name == com_name && port.device == "\\\\.\\" + com_name;
    });
  }

  HKEY key_ = nullptr;
};

TEST_F(RegistryPortsTest, APortTheRegistryListsIsThereToChoose) {
  // Checked first, so that a COM217 already on the machine cannot pass for the one listed below.
  EXPECT_FALSE(Listed(ports::ListSerialDevices("", ""), "COM217"));
  ListPort(L"COM217");
  const std::vector<ports::PortEntry> list = ports::ListSerialDevices("", "");
  EXPECT_TRUE(Listed(list, "COM217"));
  // Compared as numbers, since as text COM10 would come before COM9.
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return std::stoi(a.name.substr(3)) < std::stoi(b.name.substr(3));
  }));
}

TEST_F(RegistryPortsTest, ANameThatIsNoComPortIsPassedOver) {
  ListPort(L"LPT7");
  for (const ports::PortEntry& port : ports::ListSerialDevices("", "")) {
    EXPECT_EQ(port.name.compare(0, 3, "COM"), 0) << port.name;
  }
}

}  // namespace
