// The facility file: which lines name a console, and why the others are
// refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ctl/FacilityFile.h"

namespace {

// The expected console is given as name, port, plan and line; an empty plan means that the line
// names no settings file.
struct GoodLine {
  const char* line;
  FacilityConsole console;  // line number 1
};

// The rows cover tabs and runs of spaces, a port kept in the case it was written, a comment and a
// carriage return at the end, an IPv6 host whose colons are not the port's, and a byte order mark
// that must not become part of the name.
const GoodLine GoodLines[] = {
    {"studio1 COM1", {"studio1", "COM1", "", 1}},
    {"studio1\tcom2\tplans/studio1.conf", {"studio1", "com2", "plans/studio1.conf", 1}},
    {"  Studio_3.b-east   /dev/serial/by-id/usb-FTDI-if00   /srv/plan.conf  # spare\r",
     {"Studio_3.b-east", "/dev/serial/by-id/usb-FTDI-if00", "/srv/plan.conf", 1}},
    {"studio4 rfc2217:studio4.example:4001", {"studio4", "rfc2217:studio4.example:4001", "", 1}},
    {"studio5 tcp:[2001:db8::7]:4001 s5.conf", {"studio5", "tcp:[2001:db8::7]:4001", "s5.conf", 1}},
    {"\xEF\xBB\xBFstudio6 COM4", {"studio6", "COM4", "", 1}},
};

using namespace std::string_literals;

// The text is a std::string because some rows contain a NUL, at which a plain C string would end.
struct BadLine {
  std::string text;     // a whole file; the bad line is the last one
  const char* refusal;  // what follows "facility.conf:"
};

// Each refusal is only the beginning of the expected message, so a row may stop early. A name also
// becomes a file name in a facility backup (studio1 gives studio1.conf), so a slash in it would
// point to another folder. Control bytes must come back escaped, as \x1B, or printing the refusal
// would send them to the terminal.
const BadLine BadLines[] = {
    {"studio1\n", "1: expected NAME PORT [SETTINGS-FILE], not 'studio1'"},
    {"studio1 COM1 a.conf b.conf\n",
     "1: expected NAME PORT [SETTINGS-FILE], not 'studio1 COM1 a.conf b.conf'"},
    {"studio1 COM5\n", "1: bad port 'COM5' (COM1 to COM4, a device path"},
    {"studio1 ttyUSB0\n", "1: bad port 'ttyUSB0'"},
    {"studio1 tcp:studio1.example\n", "1: bad port 'tcp:studio1.example'"},
    {"studio1 rfc2217:host:99999\n", "1: bad port 'rfc2217:host:99999'"},
    {"../etc COM1\n", "1: bad name '../etc'"},
    {"a/b COM1\n", "1: bad name 'a/b'"},
    {".hidden COM1\n", "1: bad name '.hidden'"},
    {"-n COM1\n", "1: bad name '-n'"},
    {"studio|1 COM1\n", "1: bad name 'studio|1'"},
    {"st\x1b[2Judio COM1\n", "1: bad name 'st\\x1B[2Judio'"},
    {"s12345678901234567890123456789012345678901234567890123456789012345 COM1\n",
     "1: bad name 's1234567890"},
    {"studio1 COM1\n# comment\nstudio1 COM2\n", "3: studio1 is given twice (first at line 1)"},
    {"studio1 COM1\nstudio2 com1\n", "2: port com1 is given twice (first at line 1 as COM1)"},
    {"a /dev/ttyUSB0\nb /dev/ttyUSB0 b.conf\n",
     "2: port /dev/ttyUSB0 is given twice (first at line 1)"},
    // The system would open these only up to the NUL.
    {"a /x/simD\0junk\n"s, "1: a NUL byte in 'a /x/simD\\x00junk'; no name, port or settings"},
    {"a /x/simD a\0.conf # \0\n"s, "1: a NUL byte in 'a /x/simD a\\x00.conf'"},
    // One device, however its path is spelt.
    {"a /x/simD\nb /x//simD\n", "2: port /x//simD is given twice (first at line 1 as /x/simD)"},
    {"a /x/y/../simD\nb /x/./simD\n",
     "2: port /x/./simD is given twice (first at line 1 as /x/y/../simD)"},
};

}  // namespace

TEST(FacilityFileTest, GoodLinesNameTheirConsole) {
  for (const GoodLine& good : GoodLines) {
    std::vector<std::string> refusals;
    // These lines have no newline, so this also shows that the last line of a file counts without
    // one.
    const std::vector<FacilityConsole> consoles =
        ParseFacilityFile(good.line, "facility.conf", &refusals);
    EXPECT_TRUE(refusals.empty()) << good.line << ": " << ::testing::PrintToString(refusals);
    // Fatal, because the checks below index the first console.
    ASSERT_EQ(consoles.size(), 1u) << good.line;
    EXPECT_EQ(consoles[0].name, good.console.name);
    EXPECT_EQ(consoles[0].port, good.console.port);
    EXPECT_EQ(consoles[0].plan, good.console.plan);
    EXPECT_EQ(consoles[0].line, 1);
  }
}

TEST(FacilityFileTest, BadLinesAreRefusedWithFileAndLine) {
  for (const BadLine& bad : BadLines) {
    std::vector<std::string> refusals;
    const std::vector<FacilityConsole> consoles =
        ParseFacilityFile(bad.text, "facility.conf", &refusals);
    // Exactly one: the good lines before the bad one must not be refused, and the bad one is
    // reported once.
    ASSERT_EQ(refusals.size(), 1u) << bad.text;
    // Position 0 makes this a prefix test: for COM5 the message must begin with "facility.conf:1:
    // bad port 'COM5'", and what follows the given text is left open.
    EXPECT_EQ(refusals[0].rfind(std::string("facility.conf:") + bad.refusal, 0), 0u) << refusals[0];
  }
}

// A COM port is the device it opens: two consoles cannot share that line,
// whichever name each line gives it.
TEST(FacilityFileTest, AComPortAndItsDeviceAreOnePort) {
  const char* const variable = "BRENNICK_COM2";
  const char* const before = std::getenv(variable);
  // Copied before setenv, which may make the pointer from getenv invalid; after that, `before` is
  // only tested for null.
  const std::string kept = before ? before : "";
  setenv(variable, "/dev/serial/by-id/usb-FTDI-if00", 1);
  // Both orders are tried: the later line is the one refused, and the message spells both ports as
  // their lines do.
  const std::pair<const char*, const char*> cases[] = {
      {"a COM2\nb /dev/serial/by-id/usb-FTDI-if00\n",
       "f.conf:2: port /dev/serial/by-id/usb-FTDI-if00 is given twice (first at line 1 as COM2)"},
      {"a /dev/serial/by-id/usb-FTDI-if00\nb com2 b.conf\n",
       "f.conf:2: port com2 is given twice (first at line 1 as "
       "/dev/serial/by-id/usb-FTDI-if00)"},
  };
  for (const auto& [text, refusal] : cases) {
    std::vector<std::string> refusals;
    const std::vector<FacilityConsole> consoles = ParseFacilityFile(text, "f.conf", &refusals);
    EXPECT_EQ(refusals, std::vector<std::string>{refusal}) << text;
    // The first line keeps its console; only the repeat is dropped.
    EXPECT_EQ(consoles.size(), 1u);
  }
  std::vector<std::string> refusals;
  // The counterpart: with COM2 on another device, both lines stand.
  EXPECT_EQ(ParseFacilityFile("a COM2\nb /dev/ttyUSB1\n", "f.conf", &refusals).size(), 2u);
  EXPECT_TRUE(refusals.empty());
  // An unset variable and an empty one are different states, so a variable that was not there is
  // removed rather than set to "".
  if (before)
    setenv(variable, kept.c_str(), 1);
  else
    unsetenv(variable);
}

// A device is one port by any path that leads to it: a link to it, or a
// spelling of its own path.
TEST(FacilityFileTest, ADeviceIsOnePortByAnyPathToIt) {
  // The process number keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brennick-facility-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string link = (folder / "studio-line").string();
  // The link leads to a device that exists, so it can be followed to its target.
  std::filesystem::create_symlink("/dev/null", link);
  // The first case needs the link followed; the second also needs the doubled slash in /dev//null
  // evened out.
  const std::pair<std::string, std::string> cases[] = {
      {"a /dev/null\nb " + link + "\n",
       "f.conf:2: port " + link + " is given twice (first at line 1 as /dev/null)"},
      {"a " + link + "\nb /dev//null\n",
       "f.conf:2: port /dev//null is given twice (first at line 1 as " + link + ")"},
  };
  for (const auto& [text, refusal] : cases) {
    std::vector<std::string> refusals;
    EXPECT_EQ(ParseFacilityFile(text, "f.conf", &refusals).size(), 1u) << text;
    EXPECT_EQ(refusals, std::vector<std::string>{refusal});
  }
  // remove_all deletes the link itself and does not follow it to /dev/null.
  std::filesystem::remove_all(folder);
}

TEST(FacilityFileTest, ConsolesInTheFilesOrderWithTheirLines) {
  std::vector<std::string> refusals;
  const std::vector<FacilityConsole> consoles = ParseFacilityFile(
      "# the building\n\nstudio2 COM2 two.conf\nbad\nstudio1 COM1\n", "f.conf", &refusals);
  EXPECT_EQ(refusals, std::vector<std::string>{"f.conf:4: expected NAME PORT [SETTINGS-FILE], "
                                               "not 'bad'"});
  ASSERT_EQ(consoles.size(), 2u);
  EXPECT_EQ(consoles[0].name, "studio2");
  EXPECT_EQ(consoles[0].line, 3);
  EXPECT_EQ(consoles[1].name, "studio1");
  EXPECT_EQ(consoles[1].line, 5);
}

TEST(FacilityFileTest, RelativePlansAreTakenFromTheFacilityFilesFolder) {
  EXPECT_EQ(PlanPath("/srv/facility/building.conf", "studio1.conf"), "/srv/facility/studio1.conf");
  // The folder is put in front as text; the ".." stays in the path and is not worked out.
  EXPECT_EQ(PlanPath("/srv/facility/building.conf", "../plans/s1.conf"),
            "/srv/facility/../plans/s1.conf");
  // An absolute plan ignores the facility file's folder.
  EXPECT_EQ(PlanPath("/srv/facility/building.conf", "/etc/plans/s1.conf"), "/etc/plans/s1.conf");
  // Without a folder in the facility file's path, the plan stays as it is, relative to the working
  // directory.
  EXPECT_EQ(PlanPath("building.conf", "studio1.conf"), "studio1.conf");
  EXPECT_EQ(PlanPath("sub/building.conf", "studio1.conf"), "sub/studio1.conf");
}
