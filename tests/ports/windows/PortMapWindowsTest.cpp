// The port map on Windows: COM1 to COM4 are the ports of those names unless
// ports.conf, in the application data folder, or BRENNICK_COMn says
// otherwise. The folder here is the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ports/PortFile.h"
#include "ports/PortMap.h"
#include "ports/PortsConfFile.h"

namespace {

namespace fs = std::filesystem;
using ports::PortSource;

// Points APPDATA at a folder made for each test, then checks which devices COM1 to COM4 get and
// what is said of a ports.conf that is refused. The folder and the file are taken up when
// RemakePortMap is called, so SetUp and WriteConf call it after changing either. The environment
// and the map belong to the whole process, which is why TearDown puts APPDATA back and remakes the
// map before it deletes the folder.
class PortMapWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* app_data = std::getenv("APPDATA");
    saved_app_data_ = app_data != nullptr ? app_data : "";
    // The process id keeps runs at the same time apart; tests in one process share the name, so
    // what an earlier one left is removed first.
    folder_ = fs::temp_directory_path() / ("brennick-port-map-" + std::to_string(::_getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    _putenv_s("APPDATA", folder_.string().c_str());
    for (int n = 1; n <= 4; ++n) _putenv_s(ports::PortVariable(n).c_str(), "");
    ports::RemakePortMap();
  }
  void TearDown() override {
    for (int n = 1; n <= 4; ++n) _putenv_s(ports::PortVariable(n).c_str(), "");
    _putenv_s("APPDATA", saved_app_data_.c_str());
    ports::RemakePortMap();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  fs::path ConfPath() const { return folder_ / "Brennick Console Setup" / "ports.conf"; }

  void WriteConf(const std::string& text) {
    fs::create_directories(ConfPath().parent_path());
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the map is remade. Binary mode keeps each \r\n as the test gave it.
    std::ofstream(ConfPath(), std::ios::binary) << text;
    ports::RemakePortMap();
  }

  std::vector<std::string> Devices() {
    std::vector<std::string> devices;
    for (int n = 1; n <= 4; ++n)
      devices.push_back(ports::DevicePathForPort(("COM" + std::to_string(n)).c_str()));
    return devices;
  }

  fs::path folder_;
  std::string saved_app_data_;
};

TEST_F(PortMapWindowsTest, EachComNumberIsItsOwnPortByDefault) {
  EXPECT_EQ(ports::PortsConfPath(), ConfPath().string());
  EXPECT_EQ(Devices(),
            (std::vector<std::string>{"\\\\.\\COM1", "\\\\.\\COM2", "\\\\.\\COM3", "\\\\.\\COM4"}));
  EXPECT_EQ(ports::DeviceOfPort(3).name, "COM3");
  EXPECT_EQ(ports::PortFileName("COM3"), "\\\\.\\COM3");
  // A port beyond COM4, as --port names it, is opened as it stands.
  EXPECT_EQ(ports::PortFileName("COM12"), "\\\\.\\COM12");
  EXPECT_EQ(ports::PortFileName("tcp:studio3.example:4001"), "tcp:studio3.example:4001");
}

TEST_F(PortMapWindowsTest, PortsConfGivesAComNumberAnotherPort) {
  WriteConf(
      "# chosen in the Ports dialog\r\n"
      "COM3=COM12\r\n"
      "COM2=tcp:studio3.example:4001\r\n"
      "COM4=/dev/ttyUSB0\r\n");
  // COM1 is not in the file and keeps its own port, the network address gets no device prefix, and
  // the refused line for COM4 leaves that port at its default.
  EXPECT_EQ(Devices(), (std::vector<std::string>{"\\\\.\\COM1", "tcp:studio3.example:4001",
                                                 "\\\\.\\COM12", "\\\\.\\COM4"}));
  EXPECT_EQ(ports::SourceOfPort(3), PortSource::kPortsConf);
  EXPECT_EQ(ports::SourceOfPort(4), PortSource::kDiscovery);
  EXPECT_EQ(ports::DeviceOfPort(3).name, "COM12");
  EXPECT_EQ(ports::PortFileName("COM3"), "\\\\.\\COM12");
  EXPECT_EQ(ports::PortsConfProblems(),
            std::vector<std::string>{ConfPath().string() +
                                     ": line 4: COM4: \"/dev/ttyUSB0\" is neither a Windows port "
                                     "(COMn, or \\\\.\\NAME) nor a network port"});

  // The variable wins over the file.
  _putenv_s("BRENNICK_COM3", "COM7");
  // No RemakePortMap comes between, so the lookup itself has to see the variable, while ports.conf
  // still says COM12.
  EXPECT_EQ(ports::DevicePathForPort("COM3"), "\\\\.\\COM7");
  EXPECT_EQ(ports::SourceOfPort(3), PortSource::kEnvironment);
}

TEST_F(PortMapWindowsTest, TheLastOpenedDeviceIsTheOneTheMapNamedThen) {
  WriteConf("COM3=COM12\r\n");
  const std::string opened = ports::PortFileName("COM3");
  WriteConf("COM3=COM13\r\n");
  // PortFileName noted COM12 when it was asked; remaking the map for COM13 does not alter that
  // note.
  EXPECT_EQ(ports::LastOpenedDevice(), "\\\\.\\COM12") << opened;
  // An open that failed reached no device.
  ports::NoteOpenFailure("COM3", 2);
  EXPECT_EQ(ports::LastOpenedDevice(), "");
}

TEST_F(PortMapWindowsTest, AFileThatCannotBeUsedGivesNoPortsAndSaysWhy) {
  const struct {
    const char* name;
    void (*make)(const fs::path& path);
    std::string why;
  } cases[] = {
      {"a folder in its place", [](const fs::path& path) { fs::create_directories(path); },
       "is not a regular file; none of it is used"},
      {"too large",
       [](const fs::path& path) {
         fs::create_directories(path.parent_path());
         // One byte over the limit, and all of it a comment, so the size is the only thing there
         // is to complain of.
         std::ofstream(path, std::ios::binary) << std::string(ports::kLargestPortsConf + 1, '#');
       },
       "is larger than 65536 bytes; none of it is used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This takes away a folder as well as a file; the folder from the first case would keep the
    // second from writing its file.
    fs::remove_all(ConfPath());
    c.make(ConfPath());
    ports::RemakePortMap();
    EXPECT_EQ(ports::PortsConfProblems(),
              std::vector<std::string>{ConfPath().string() + ": " + c.why});
    EXPECT_EQ(ports::DevicePathForPort("COM3"), "\\\\.\\COM3");
  }
}

}  // namespace
