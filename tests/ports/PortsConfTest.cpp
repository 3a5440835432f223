// ports.conf: its lines read, the file written whole and read back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ports/PortsConf.h"
#include "ports/PortsConfFile.h"

namespace ports_test {
namespace {

namespace fs = std::filesystem;
using ports::PortNames;
using ports::PortsConf;

// A line reported: its number and a part of why.
struct Reported {
  int line;
  // Searched for within the full message, so a case need quote only the words that tell its
  // problem apart.
  std::string why;
};

struct ParseCase {
  const char* what;
  std::string text;
  PortNames kept;
  std::vector<Reported> reported;
};

TEST(PortsConfParse, KeepsGoodLinesAndReportsEachBadOneWithItsLine) {
  const std::string by_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KQ3JF-if00-port0";
  const ParseCase cases[] = {
      {"every kind of name",
       "COM1=/dev/ttyUSB0\nCOM2=tcp:studio3.example:4001\n"
       "COM3=rfc2217:[2001:db8::7]:4001\nCOM4=" +
           by_id + "\n",
       {"/dev/ttyUSB0", "tcp:studio3.example:4001", "rfc2217:[2001:db8::7]:4001", by_id},
       {}},
      {"blanks, comments, CR LF and lower case",
       "# studio 3\n\n  com2 =  tcp:10.20.0.5:4001  \r\n\t#COM1=/dev/ttyS0\r\n",
       {"", "tcp:10.20.0.5:4001", "", ""},
       {}},
      {"an unknown COM",
       "COM5=/dev/ttyUSB0\nCOM0=/dev/ttyS0\nLPT1=/dev/lp0\nCOM1=/dev/ttyS0\n",
       {"/dev/ttyS0", "", "", ""},
       {{1, "\"COM5\" is no port; the ports are COM1 to COM4"},
        {2, "\"COM0\" is no port"},
        {3, "\"LPT1\" is no port"}}},
      {"an empty name",
       "COM2=\nCOM3 =   \n",
       {},
       {{1, "COM2: names no device"}, {2, "COM3: names no device"}}},
      {"tcp:host with no port",
       "COM2=tcp:studio3.example\nCOM3=rfc2217:studio3.example:\n",
       {},
       {{1, "COM2: \"tcp:studio3.example\" is not a network port"},
        {2, "COM3: \"rfc2217:studio3.example:\" is not a network port"}}},
      {"a port of 0 or above 65535",
       "COM1=tcp:studio3:0\nCOM2=tcp:studio3:65536\nCOM3=tcp:studio3:99999\nCOM4=tcp:studio3:"
       "65535\n",
       {"", "", "", "tcp:studio3:65535"},
       {{1, "the port from 1 to 65535"},
        {2, "the port from 1 to 65535"},
        {3, "the port from 1 to 65535"}}},
      {"a name with a control character",
       std::string("COM1=/dev/tty\x0bUSB0\nCOM2=tcp:a\rb:4001\nCOM3=/dev/ttyS") + '\0' + "0\n",
       {},
       {{1, "COM1: the name holds a control character"},
        {2, "COM2: the name holds a control character"},
        {3, "COM3: the name holds a control character"}}},
      {"neither a path nor a network port",
       "COM1=dev/ttyUSB0\nCOM2=COM3\nCOM3=ttyS0\n",
       {},
       {{1, "COM1: \"dev/ttyUSB0\" is neither a device path"},
        {2, "\"COM3\" is neither"},
        {3, "\"ttyS0\" is neither"}}},
      {"no equals sign",
       "COM1 /dev/ttyUSB0\n",
       {},
       {{1, "\"COM1 /dev/ttyUSB0\" is no COMn=NAME line"}}},
      {"duplicates: the first holds",
       "COM2=/dev/ttyUSB0\nCOM1=/dev/ttyS0\ncom2=tcp:studio3:4001\n",
       {"/dev/ttyS0", "/dev/ttyUSB0", "", ""},
       {{3, "COM2 was given on line 1 already, and that line holds"}}},
      {"a bad first line does not stop a later one",
       "COM2=tcp:studio3\nCOM2=tcp:studio3:4001\n",
       {"", "tcp:studio3:4001", "", ""},
       {{1, "COM2: \"tcp:studio3\" is not a network port"}}},
      {"a byte-order mark before the first line, as some editors write",
       "\xEF\xBB\xBF"
       "COM1=/dev/ttyUSB0\nCOM2=\xEF\xBB\xBF/dev/ttyUSB1\n",
       {"/dev/ttyUSB0", "", "", ""},
       {{2, "COM2: \"?\?\?/dev/ttyUSB1\" is neither a device path"}}},
      {"a name too long",
       "COM1=/" + std::string(1023, 'x') + "\nCOM2=/" + std::string(1022, 'x') + "\n",
       {"", "/" + std::string(1022, 'x'), "", ""},
       {{1, "COM1: the name is longer than 1023 characters"}}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    PortsConf conf = ports::ParsePortsConf(c.text);
    EXPECT_EQ(conf.names, c.kept);
    // Stops here when the counts differ, since the loop below indexes both lists by the same i.
    ASSERT_EQ(conf.problems.size(), c.reported.size());
    for (size_t i = 0; i < c.reported.size(); ++i) {
      EXPECT_EQ(conf.problems[i].line, c.reported[i].line);
      EXPECT_NE(conf.problems[i].why.find(c.reported[i].why), std::string::npos)
          << conf.problems[i].why;
    }
  }
}

TEST(PortsConfParse, AReportShowsOddBytesAsQuestionMarksAndCutsLongTexts) {
  // Byte 0x1b starts a terminal escape sequence; in the report it becomes a question mark and the
  // rest of the text stays readable. Of the 200 letters, 60 are shown before the dots.
  PortsConf conf = ports::ParsePortsConf("C\x1b[2JOM9=/dev/x\n" + std::string(200, 'y') + "\n");
  ASSERT_EQ(conf.problems.size(), 2u);
  EXPECT_EQ(conf.problems[0].why, "\"C?[2JOM9\" is no port; the ports are COM1 to COM4");
  EXPECT_EQ(conf.problems[1].why, "\"" + std::string(60, 'y') + "...\" is no COMn=NAME line");
  EXPECT_EQ(ports::DescribePortsConfProblem("/home/a/ports.conf", conf.problems[0]),
            "/home/a/ports.conf: line 1: \"C?[2JOM9\" is no port; the ports are COM1 to COM4");
  EXPECT_EQ(ports::DescribePortsConfProblem("/home/a/ports.conf", {0, "is not a regular file"}),
            "/home/a/ports.conf: is not a regular file");
}

// Gives each test a temporary folder of its own. path_ lies two folders below it, and neither
// exists at the start, so a test that puts something there by other means than WritePortsConf has
// to create them first.
class PortsConfFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so it needs a string it can change.
    std::string pattern = (fs::temp_directory_path() / "brennick-ports-conf-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "config/brennick-console-setup/ports.conf").string();
  }
  void TearDown() override {
    // With an error code remove_all does not throw on a file system error, so a failed clean-up
    // cannot hide the test's own result.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
  }
  // What else lies beside the file: a temporary file left behind.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
  std::string path_;
};

TEST_F(PortsConfFileTest, WrittenFileIsTheUsersAloneAndReadsBackAsTheSameMap) {
  const PortNames names = {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0",
                           "tcp:studio3.example:4001", "", "rfc2217:[::1]:4002"};
  std::string error;
  ASSERT_TRUE(ports::WritePortsConf(path_, names, &error)) << error;
  struct stat info;
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(fs::path(path_).parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder was made for the user alone";
  PortsConf back = ports::ReadPortsConf(path_);
  EXPECT_EQ(back.names, names);
  // COM3 has no name, and a "COM3=" line would be reported as naming no device, so an empty list
  // means the line was left out.
  EXPECT_TRUE(back.problems.empty());
  EXPECT_NE(Read(path_).find("\nCOM2=tcp:studio3.example:4001\n"), std::string::npos);

  // Written again with fewer names: the lines left out are gone.
  ASSERT_TRUE(ports::WritePortsConf(path_, {"", "tcp:studio3.example:4001", "", ""}, &error));
  // The parentheses keep the macro from taking the commas inside the braces as separators between
  // its arguments.
  EXPECT_EQ(ports::ReadPortsConf(path_).names, (PortNames{"", "tcp:studio3.example:4001", "", ""}));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"ports.conf"});
}

TEST_F(PortsConfFileTest, AFailedWriteLeavesTheOldFileWholeAndNoPartBehind) {
  std::string error;
  const PortNames old = {"/dev/ttyS0", "", "", ""};
  ASSERT_TRUE(ports::WritePortsConf(path_, old, &error)) << error;
  const std::string before = Read(path_);

  // A file size limit below the new text: the write stops partway.
  struct sigaction ignore = {}, previous = {};
  // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error that WritePortsConf can report.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  struct rlimit limit, saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  limit = saved;
  // Only the soft limit goes down; with the hard limit untouched, the process may raise it again
  // without privileges.
  limit.rlim_cur = 40;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool written =
      ports::WritePortsConf(path_, {"", "tcp:studio3.example:4001", "", ""}, &error);
  // Both are restored before the result is checked, because the limit holds for every file the
  // process writes, a test report included. The limit goes first, so that no write can meet it
  // with the signal active again.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(written);
  EXPECT_NE(error.find(path_ + ": "), std::string::npos) << error;
  EXPECT_EQ(Read(path_), before);
  EXPECT_EQ(ports::ReadPortsConf(path_).names, old);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"ports.conf"});
}

TEST_F(PortsConfFileTest, ANameThatWouldMakeASecondLineIsRefusedAndNothingWritten) {
  std::string error;
  ASSERT_TRUE(ports::WritePortsConf(path_, {"/dev/ttyS0", "", "", ""}, &error)) << error;
  const std::string before = Read(path_);
  // Written as it stands, this name would add a line that maps COM3 to /dev/sda.
  EXPECT_FALSE(
      ports::WritePortsConf(path_, {"", "tcp:studio3:4001\nCOM3=/dev/sda", "", ""}, &error));
  EXPECT_EQ(error, "COM2: the name holds a control character");
  EXPECT_FALSE(ports::WritePortsConf(path_, {"", "", "tcp:studio3", ""}, &error));
  EXPECT_NE(error.find("COM3: \"tcp:studio3\" is not a network port"), std::string::npos);
  EXPECT_EQ(Read(path_), before);
}

TEST_F(PortsConfFileTest, ASymbolicLinkInItsPlaceIsReplacedNotWrittenThrough) {
  fs::create_directories(fs::path(path_).parent_path());
  const std::string target = (folder_ / "elsewhere").string();
  Write(target, "keep me\n");
  fs::create_symlink(target, path_);
  std::string error;
  ASSERT_TRUE(ports::WritePortsConf(path_, {"", "tcp:studio3:4001", "", ""}, &error)) << error;
  // A write that followed the link would have changed this text. Replacing the link leaves its
  // target alone.
  EXPECT_EQ(Read(target), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(ports::ReadPortsConf(path_).names[1], "tcp:studio3:4001");
}

TEST_F(PortsConfFileTest, FilesThatCannotCountGiveOneProblemAndNoNames) {
  EXPECT_TRUE(ports::ReadPortsConf(path_).problems.empty()) << "a missing file is an empty one";
  // An empty path is what PortsConfPath gives when no folder is known; reading it counts as a
  // missing file.
  EXPECT_TRUE(ports::ReadPortsConf("").problems.empty());
  fs::create_directories(fs::path(path_).parent_path());

  // A named pipe with no writer: read without waiting for one.
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  auto start = std::chrono::steady_clock::now();
  PortsConf pipe = ports::ReadPortsConf(path_);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(pipe.problems.size(), 1u);
  EXPECT_EQ(pipe.problems[0].line, 0);
  EXPECT_EQ(pipe.problems[0].why, "is not a regular file; none of it is used");
  fs::remove(path_);

  fs::create_directory(path_);
  EXPECT_EQ(ports::ReadPortsConf(path_).problems.size(), 1u);
  fs::remove(path_);

  // The 16 bytes of a good line and 65536 more make 65552, over the limit. The good line stands
  // first, so a reader that used the part within the limit would return a name for COM1.
  std::string big = "COM1=/dev/ttyS0\n";
  big += std::string(ports::kLargestPortsConf, '#');
  Write(path_, big);
  PortsConf large = ports::ReadPortsConf(path_);
  EXPECT_EQ(large.names, PortNames());
  ASSERT_EQ(large.problems.size(), 1u);
  EXPECT_EQ(large.problems[0].why, "is larger than 65536 bytes; none of it is used");
}

TEST(PortsConfPath, ConfigFolderFromTheEnvironment) {
  const char* config = getenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  // setenv may invalidate what getenv returned, so the values are copied first; later the pointers
  // only tell whether a variable was set.
  const std::string saved_config = config ? config : "", saved_home = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/srv/cfg", 1);
  setenv("HOME", "/home/eng", 1);
  EXPECT_EQ(ports::PortsConfPath(), "/srv/cfg/brennick-console-setup/ports.conf");
  // A relative XDG_CONFIG_HOME is passed over, as if it were unset, and HOME decides.
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
  EXPECT_EQ(ports::PortsConfPath(), "/home/eng/.config/brennick-console-setup/ports.conf");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ports::PortsConfPath(), "/home/eng/.config/brennick-console-setup/ports.conf");
  unsetenv("HOME");
  EXPECT_EQ(ports::PortsConfPath(), "");
  std::string error;
  // The empty path can be read but not written: the error names the missing variables instead of a
  // file.
  EXPECT_FALSE(ports::WritePortsConf("", {"/dev/ttyS0", "", "", ""}, &error));
  EXPECT_NE(error.find("neither XDG_CONFIG_HOME nor HOME is set"), std::string::npos);
  // Both variables are unset by now, so one that was not set at the start needs no further step.
  if (config) setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  if (home) setenv("HOME", saved_home.c_str(), 1);
}

}  // namespace
}  // namespace ports_test
