// What brennick-ctl refuses before it sends anything: bad setting files, bad
// settings as arguments, a bad command line.
#include <filesystem>

#include "tests/ctl/CtlFixture.h"

namespace {

struct BadFile {
  // Also the suffix of the test's name, so it has to be unique in the table and made of letters
  // and digits.
  const char* name;
  const char* text;
  const char* refusal;  // what the message says, after "FILE:"
};

const BadFile BadFiles[] = {
    {"UnknownName", "ch1=mic\n\nch5=line\n", "3: unknown setting 'ch5'"},
    {"BadValue", "# studio 3\nch1 = loud\n", "2: bad value 'loud' for ch1 (mic or line)"},
    {"PhoneChannelOne", "phone1=ch1\n", "1: bad value 'ch1' for phone1"},
    {"InHandTooLarge", "inhand=65536\n", "1: bad value '65536' for inhand (0 to 65535)"},
    {"InHandNegative", "inhand=-1\n", "1: bad value '-1' for inhand"},
    {"NameTwice", "tally=pulsed\nautocue=on\ntally=pulsed\n", "3: tally is given twice (first at "},
    {"OneDigitalInputForBoth", "ch9=digital\nch1=mic\nch3=digital\n",
     "3: ch3=digital with ch9=digital (at "},
    {"Digital2ForBoth", "ch4=digital\r\nch10=digital\r\n", "2: ch10=digital with ch4=digital"},
    {"NoEquals", "ch1 mic\n", "1: expected name=value, not 'ch1 mic'"},
    {"ControlBytesShownEscaped", "ch1=\x1b[2Jmic\n", "1: bad value '\\x1B[2Jmic' for ch1"},
};

// CtlTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second ::testing::Test base.
class BadFileTest : public CtlTest, public ::testing::WithParamInterface<BadFile> {};

}  // namespace

TEST_P(BadFileTest, IsRefusedWithItsLineAndNothingIsSent) {
  const BadFile& c = GetParam();
  StartConsole(0);
  // Every line but the bad one would change the console.
  const std::string path = WriteFile("studio.conf", c.text);
  CtlResult restore = Run({"restore", path});
  EXPECT_EQ(restore.code, 1);
  EXPECT_NE(restore.err.find(path + ":" + c.refusal), std::string::npos) << restore.err;
  EXPECT_NE(restore.err.find("nothing was sent"), std::string::npos) << restore.err;
  // Not even a read of the registers: the whole file is judged before the console is asked
  // anything.
  EXPECT_TRUE(NewCommands(0).empty());
}

INSTANTIATE_TEST_SUITE_P(Refusals, BadFileTest, ::testing::ValuesIn(BadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CtlTest, EveryBadLineOfAFileIsNamed) {
  StartConsole(0);
  const std::string path = WriteFile("two.conf", "ch1=line\nch2=loud\nfoo=1\nch1=mic\n");
  CtlResult restore = Run({"restore", path});
  EXPECT_EQ(restore.code, 1);
  EXPECT_NE(restore.err.find(path + ":2:"), std::string::npos) << restore.err;
  EXPECT_NE(restore.err.find(path + ":3:"), std::string::npos) << restore.err;
  EXPECT_NE(restore.err.find(path + ":4: ch1 is given twice (first at " + path + ":1)"),
            std::string::npos)
      << restore.err;
  EXPECT_TRUE(NewCommands(0).empty());
}

// A name is shown as the terminal can show it: UTF-8 as it stands where the
// locale's character set is UTF-8, else byte by byte; a control character,
// and one that turns the text's direction, always as its bytes.
TEST_F(CtlTest, NamesAreShownInTheLocalesCharacterSet) {
  StartConsole(0);
  const std::string plan = WriteFile("pl\xC3\xA4n.conf", "ch5=line\n");
  // The name holds an escape sequence, U+009B (a control character coded as C2 9B) and U+202E (a
  // right-to-left override coded as E2 80 AE), which stay escaped in either locale.
  const std::string odd = WriteFile("a\x1b[2J\xC2\x9B\xE2\x80\xAE.conf", "ch5=line\n");
  struct Case {
    const char* locale;
    // The expected texts hold real UTF-8 bytes where the locale can show them, and a literal
    // backslash, x and hex digits where it can't.
    std::string plan;  // how each is named
    std::string odd;
  } cases[] = {
      {"C.UTF-8", "/pl\xC3\xA4n.conf", "/a\\x1B[2J\\xC2\\x9B\\xE2\\x80\\xAE.conf"},
      {"C", "/pl\\xC3\\xA4n.conf", "/a\\x1B[2J\\xC2\\x9B\\xE2\\x80\\xAE.conf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // LC_ALL takes precedence over the other locale variables, so the outcome does not hang on the
    // locale the test was started in.
    SetEnvironment("LC_ALL", c.locale);
    CtlResult restore = Run({"restore", plan});
    EXPECT_EQ(restore.code, 1);
    EXPECT_EQ(Lines(restore.err).at(0),
              "brennick-ctl: " + Folder() + c.plan + ":1: unknown setting 'ch5'");
    CtlResult diff = Run({"diff", odd});
    EXPECT_EQ(Lines(diff.err).at(0),
              "brennick-ctl: " + Folder() + c.odd + ":1: unknown setting 'ch5'");
  }
  EXPECT_TRUE(NewCommands(0).empty());
}

// A file with a bad line on every line is told in a screenful: the first
// ten refusals and a count of the rest; before, every line had one.
TEST_F(CtlTest, ManyBadLinesAreToldAsTheFirstFewAndACount) {
  StartConsole(0);
  std::string plan, facility;
  for (int i = 0; i < 5000; ++i) {
    plan += "ch5=line\n";
    // The names differ and the port is the same bad one, giving one refusal for each of the 5000
    // lines.
    facility += "studio" + std::to_string(i) + " COM9\n";
  }
  const std::string planPath = WriteFile("plan.conf", plan);
  const std::string facilityPath = WriteFile("building.conf", facility);
  // The folder exists, so the backup cannot be refused for its target instead of its facility
  // file.
  std::filesystem::create_directories(Folder() + "/backups");
  struct Case {
    std::vector<std::string> arguments;
    std::string firstRefusal;
    std::string last;  // the line after the count
  } cases[] = {
      {{"restore", planPath}, planPath + ":1: unknown setting 'ch5'", "nothing was sent"},
      {{"check", facilityPath}, facilityPath + ":1: bad port 'COM9'", "no port was opened"},
      {{"backup", "--facility", facilityPath, Folder() + "/backups"},
       facilityPath + ":1: bad port 'COM9'",
       "no port was opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    CtlResult run = Run(c.arguments);
    EXPECT_EQ(run.code, 1);
    const std::vector<std::string> lines = Lines(run.err);
    // Ten refusals, the count and a closing line. The count is what remains of the 5000 lines:
    // 5000 - 10 = 4990. Cutting the output to 2000 characters keeps a failure readable.
    ASSERT_EQ(lines.size(), 12u) << run.err.substr(0, 2000);
    EXPECT_EQ(lines[0].rfind("brennick-ctl: " + c.firstRefusal, 0), 0u) << lines[0];
    EXPECT_EQ(lines[10], "brennick-ctl: ... and 4990 more refusals");
    EXPECT_EQ(lines[11], "brennick-ctl: " + c.last);
  }
  CtlResult plugin = Run({"check", "--plugin", facilityPath});
  EXPECT_EQ(plugin.code, 3);
  const std::vector<std::string> lines = Lines(plugin.out);
  // The plugin form reports on standard output and has no closing line, so 10 + 1 = 11. Its first
  // refusal sits in the status line itself.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0].rfind("BRENNICK CONSOLES UNKNOWN - " + facilityPath + ":1: bad port", 0), 0u);
  EXPECT_EQ(lines[10], "... and 4990 more refusals");
  EXPECT_TRUE(NewCommands(0).empty());
}

TEST_F(CtlTest, BadSettingArgumentsAreRefusedByPlace) {
  StartConsole(0);
  struct Case {
    std::vector<std::string> arguments;
    const char* refusal;
  } cases[] = {
      {{"set", "ch1=line", "ch3=digital", "ch9=digital"}, "argument 3: ch9=digital with ch3"},
      {{"set", "ch1=line", "ch1=mic"}, "argument 2: ch1 is given twice (first at argument 1)"},
      {{"set", "autocue=maybe"}, "argument 1: bad value 'maybe' for autocue (on or off)"},
      {{"set", "ch1=line#mic"}, "argument 1: expected name=value"},
      {{"set", "Ch1=line"}, "argument 1: unknown setting 'Ch1'"},
  };
  for (const Case& c : cases) {
    // Arguments are counted from 1 after the command word. Good settings beside a bad one are held
    // back too: ch1=line in the first case is not sent.
    CtlResult set = Run(c.arguments);
    EXPECT_EQ(set.code, 1) << c.refusal;
    EXPECT_NE(set.err.find(c.refusal), std::string::npos) << set.err;
  }
  EXPECT_TRUE(NewCommands(0).empty());
}

TEST_F(CtlTest, ABadCommandLineIsRefusedWithTheUsage) {
  StartConsole(0);
  // Exit code 1 covers faults in the call: a missing or unknown command, stray or missing
  // arguments, numbers out of range or with trailing characters, options that do not go with the
  // command, and a settings file that does not exist.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"reboot"},
      {"show", "extra"},
      {"set"},
      {"fader", "0"},
      {"fader", "100"},
      {"fader", "3x"},
      {"send", "RM 0330!", "--wait", "soon"},
      {"--json", "monitor"},
      {"show", "--watch"},
      {"--port"},
      {"restore", Folder() + "/missing.conf"},
  };
  for (const auto& arguments : bad) {
    CtlResult run = Run(arguments);
    EXPECT_EQ(run.code, 1) << ::testing::PrintToString(arguments);
    EXPECT_NE(run.err.find("brennick-ctl: "), std::string::npos) << run.err;
  }
  EXPECT_TRUE(NewCommands(0).empty());

  CtlResult help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("usage: brennick-ctl [--port PORT] [--json] COMMAND [ARGS]", 0), 0u);
  // --port takes what a facility file's port takes.
  EXPECT_NE(help.out.find("tcp:HOST:PORT"), std::string::npos);
  EXPECT_NE(help.out.find("rfc2217:HOST:PORT"), std::string::npos);
}

// --help and --version print to standard output; a plugin's run of either
// checks nothing, which the monitoring conventions call UNKNOWN.
TEST_F(CtlTest, HelpAndVersionEndAsTheirRunAsks) {
  const std::string usage = "usage: brennick-ctl [--port PORT] [--json] COMMAND [ARGS]";
  const std::string version = "brennick-ctl 1.0.0\n";
  struct Case {
    std::vector<std::string> arguments;
    // Plain runs end with 0; with --plugin the code is 3. The last case puts -V ahead of --plugin,
    // so the exit code has to be settled from the whole command line, not from what precedes -V.
    int code;
    std::string out;  // what it begins with
  } cases[] = {
      {{"-h"}, 0, usage},
      {{"--version"}, 0, version},
      {{"-V"}, 0, version},
      {{"check", "--plugin", "-h", "b.conf"}, 3, usage},
      {{"check", "--plugin", "--version", "b.conf"}, 3, version},
      {{"check", "-V", "--plugin", "-t", "5", "b.conf"}, 3, version},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    CtlResult run = Run(c.arguments);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
}
