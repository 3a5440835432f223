// journal: the change journal printed readably, picked by time and port,
// with the lines that cannot be read skipped and counted.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "journal/JournalEntry.h"
#include "tests/ctl/CtlFixture.h"

namespace {

// Builds a journal line as the programs write it. The ordered JSON type keeps the keys in the
// order they are added, so a test can compare the printed line byte for byte; the plain type would
// sort them by name.
std::string Line(const std::string& time, const std::string& program, const std::string& port,
                 const std::string& device, const std::string& setting, const char* oldValue,
                 const char* newValue, const std::string& command) {
  nlohmann::ordered_json line = {{"time", time},       {"user", "alice"}, {"host", "desk3"},
                                 {"program", program}, {"port", port},    {"device", device},
                                 {"setting", setting}};
  // A null pointer stands for a value that was not known and becomes a JSON null; it must not
  // reach the string conversion, which would read through it.
  line["old"] = oldValue ? nlohmann::json(oldValue) : nlohmann::json(nullptr);
  line["new"] = newValue ? nlohmann::json(newValue) : nlohmann::json(nullptr);
  line["command"] = command;  // last, as the programs write it
  return line.dump() + "\n";
}

}  // namespace

class JournalCommandTest : public CtlTest {
 protected:
  // Every test starts with a journal in two files: journal.jsonl.1 holds the older entries,
  // journal.jsonl the newer. Four entries are good. Three lines are bad: one in the older file
  // with a number where a text belongs, and two in the newer, of which the run of x is one
  // character past the longest line allowed.
  void SetUp() override {
    CtlTest::SetUp();
    WriteFile("journal.jsonl.1",
              Line("2026-12-15T09:59:00.000+00:00", "brennick-ctl", "/dev/ttyUSB1", "/dev/ttyUSB1",
                   "ch1", "mic", "line", "MC 1-!") +
                  "{\"time\": \"2026-12-15T10:00:00.000Z\", \"old\": 5}\n");
    WriteFile("journal.jsonl",
              Line("2026-12-15T11:03:00.250+01:00", "window", "COM1", "/dev/ttyUSB0", "phone1",
                   "ch3", "ch5", "M1 05P!") +
                  "not json at all\n" + std::string(LongestJournalLine + 1, 'x') + "\n\n" +
                  Line("2026-12-15T10:05:30.000+00:00", "window", "COM2", "/dev/ttyUSB1", "trim 3",
                       nullptr, "9492", "TR 032514!") +
                  Line("2026-12-15T10:06:00.000+00:00", "brennick-ctl", "COM1", "/dev/ttyUSB0",
                       "typed", nullptr, nullptr, "RM 0330!\r\x1B[2J"));
  }

  CtlResult Journal(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "journal");
    return Run(arguments);
  }
};

// The times are written with different offsets and printed in one zone, to the second:
// 11:03:00.250+01:00 comes out as 10:03:00. An old value of null prints as a question mark, and an
// entry with neither value shows its command instead, with the control bytes spelled out so that
// the escape sequence cannot clear the screen.
TEST_F(JournalCommandTest, PrintsOneChangeALineFromTheOlderFileOn) {
  StartConsole(0);
  CtlResult journal = Journal({});
  EXPECT_EQ(journal.code, 0) << journal.err;
  EXPECT_EQ(journal.out,
            "2026-12-15 09:59:00 alice@desk3 brennick-ctl /dev/ttyUSB1 ch1: mic -> line\n"
            "2026-12-15 10:03:00 alice@desk3 window COM1 (ttyUSB0) phone1: ch3 -> ch5\n"
            "2026-12-15 10:05:30 alice@desk3 window COM2 (ttyUSB1) trim 3: ? -> 9492\n"
            "2026-12-15 10:06:00 alice@desk3 brennick-ctl COM1 (ttyUSB0) typed: "
            "RM 0330!\\x0D\\x1B[2J\n");
  EXPECT_EQ(journal.err,
            "brennick-ctl: 3 lines of the journal could not be read and were skipped\n")
      << "a line of the wrong kind, no JSON, and one too long; the blank line is nothing";
  EXPECT_TRUE(NewCommands(0).empty()) << "the journal is read without the port";
}

// A time without a zone is local. The bound 10:03:00.250 is the very instant of the phone1 entry,
// which is kept, so --since includes its own moment. A port is found by its name in either case or
// by its device: /dev/ttyUSB1 brings the ch1 entry and also the trim 3 entry, which was written
// under COM2. Both options together must both hold, and a pick that leaves nothing is still a
// success.
TEST_F(JournalCommandTest, PicksByTimeAndPort) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> settings;
  } cases[] = {
      {{"--since", "2026-12-15T10:04:00Z"}, {"trim 3", "typed"}},
      {{"--since", "2026-12-15 10:03:00.250"}, {"phone1", "trim 3", "typed"}},
      {{"--port", "com1"}, {"phone1", "typed"}},
      {{"--port", "/dev/ttyUSB1"}, {"ch1", "trim 3"}},
      {{"--port", "COM1", "--since", "2026-12-15T10:04:00Z"}, {"typed"}},
      {{"--since", "2026-12-16"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    std::vector<std::string> arguments = c.arguments;
    // JSON output lets the test read the setting by its key instead of cutting it out of the
    // printed text.
    arguments.push_back("--json");
    CtlResult journal = Journal(arguments);
    EXPECT_EQ(journal.code, 0) << journal.err;
    std::vector<std::string> settings;
    for (const std::string& line : Lines(journal.out)) {
      // Checked before the parse, which would throw on a line that is no JSON.
      ASSERT_TRUE(nlohmann::json::accept(line)) << line;
      settings.push_back(nlohmann::json::parse(line)["setting"]);
    }
    // The vectors are compared in order, so entries printed out of turn fail as well.
    EXPECT_EQ(settings, c.settings);
  }
}

TEST_F(JournalCommandTest, JsonGivesTheEntriesAsWritten) {
  CtlResult journal = Journal({"--json", "--port", "COM2"});
  ASSERT_EQ(journal.code, 0) << journal.err;
  // Compared whole, with key order, the null and the line end: --json must not rearrange or
  // reformat an entry.
  EXPECT_EQ(journal.out, Line("2026-12-15T10:05:30.000+00:00", "window", "COM2", "/dev/ttyUSB1",
                              "trim 3", nullptr, "9492", "TR 032514!"));
}

// What a terminal would act on rather than show is written as \uXXXX: a
// control of the upper half (a byte typed to the console) and a direction
// override (in a user's name). The entry reads back the same.
TEST_F(JournalCommandTest, JsonEscapesWhatATerminalWouldActOn) {
  // C2 9B is U+009B in UTF-8. The literal is broken after it because a hex escape takes every hex
  // digit that follows: joined up, the 2 of 2J would be read as part of the escape.
  const std::string written = Line("2026-12-15T10:07:00.000+00:00", "window", "COM3",
                                   "/dev/ttyUSB2", "typed", nullptr, nullptr,
                                   "RM \xC2\x9B"
                                   "2J\xC2\x80!\r");
  std::string hiddenUser = written;
  // Puts U+202E inside the name and U+2066 after it.
  hiddenUser.replace(hiddenUser.find("alice"), 5, "al\xE2\x80\xAEice\xE2\x81\xA6");
  WriteFile("journal.jsonl", hiddenUser);
  CtlResult journal = Journal({"--json"});
  ASSERT_EQ(journal.code, 0) << journal.err;
  for (const char* hidden : {"\xC2\x9B", "\xC2\x80", "\xE2\x80\xAE", "\xE2\x81\xA6"})
    EXPECT_EQ(journal.out.find(hidden), std::string::npos) << journal.out;
  EXPECT_NE(journal.out.find(R"("user":"al\u202eice\u2066")"), std::string::npos) << journal.out;
  EXPECT_NE(journal.out.find(R"("command":"RM \u009b2J\u0080!\r")"), std::string::npos)
      << journal.out;
  // The older file's entry comes first.
  EXPECT_EQ(nlohmann::json::parse(Lines(journal.out).back()), nlohmann::json::parse(hiddenUser));
}

TEST_F(JournalCommandTest, ABadTimeIsRefusedAndNoJournalIsNoError) {
  CtlResult bad = Journal({"--since", "yesterday"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("--since takes"), std::string::npos) << bad.err;

  // Here the folder is missing as well as the file. That is a journal with no changes yet: a note
  // goes to the error output and the exit code stays 0.
  UseJournal(Folder() + "/nowhere/journal.jsonl");
  CtlResult none = Journal({});
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "brennick-ctl: no changes yet: there is no journal at " + Folder() +
                          "/nowhere/journal.jsonl\n");
}

// A port's name need not be UTF-8; the journal writes what is not as
// replacement characters, and --port finds the entries of that name all the
// same.
TEST_F(JournalCommandTest, FindsAPortWhoseNameIsNoUtf8) {
  StartConsole(0);
  // A journal of its own, so that the entries from SetUp do not mix with what the commands below
  // write.
  UseJournal(Folder() + "/fresh.jsonl");
  // The byte E4 with nothing after it is not valid UTF-8. The entry below holds EF BF BD in its
  // place, which is U+FFFD, the replacement character.
  const std::string port = Folder() + "/studio\xE4";
  std::filesystem::create_symlink(Console(0).SlavePath(), port);
  ASSERT_EQ(Run({"--port", port, "send", "RM 0330!", "--wait", "0"}).code, 0);
  // The same console under its other name. The query by the link's name must leave this entry out,
  // so just one line is expected below.
  ASSERT_EQ(Run({"--port", Console(0).SlavePath(), "send", "RM 0331!", "--wait", "0"}).code, 0);

  CtlResult journal = Journal({"--json", "--port", port});
  ASSERT_EQ(journal.code, 0) << journal.err;
  const std::vector<std::string> lines = Lines(journal.out);
  ASSERT_EQ(lines.size(), 1u) << journal.out;
  const nlohmann::json entry = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(entry["port"], Folder() + "/studio\xEF\xBF\xBD");
  EXPECT_EQ(entry["command"], "RM 0330!\r");
}

TEST_F(JournalCommandTest, ReadsWhatSetWrote) {
  StartConsole(0);
  UseJournal(Folder() + "/fresh.jsonl");
  ASSERT_EQ(Run({"set", "phone1=ch5", "autocue=on"}).code, 0);
  CtlResult journal = Journal({});
  ASSERT_EQ(journal.code, 0) << journal.err;
  const std::vector<std::string> lines = Lines(journal.out);
  ASSERT_EQ(lines.size(), 2u) << journal.out;
  // The bracket that follows holds the name of a pseudo-terminal, which differs from run to run.
  // So each line is checked up to the bracket and from its end, not as a whole.
  const std::string who = " brennick-ctl COM1 (";
  EXPECT_NE(lines[0].find(who), std::string::npos) << lines[0];
  auto endsWith = [](const std::string& text, const std::string& end) {
    // The length is checked first: for a text shorter than the end the unsigned difference would
    // wrap round, and compare would throw.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  EXPECT_TRUE(endsWith(lines[0], ") phone1: ch3 -> ch5")) << lines[0];
  EXPECT_TRUE(endsWith(lines[1], ") autocue: off -> on")) << lines[1];
}

// A text of 11,000 control bytes changes the console like any other: the
// journal keeps its beginning and its length, and both modes show it.
TEST_F(JournalCommandTest, ALongTextSentIsShownCut) {
  StartConsole(0);
  UseJournal(Folder() + "/fresh.jsonl");
  // Five characters and 11,000 control bytes make 11,005; the carriage return that send adds
  // brings the length in the journal to 11,006.
  const std::string text = "TC -!" + std::string(11000, '\x01');
  ASSERT_EQ(Run({"send", text, "--wait", "0"}).code, 0);

  CtlResult journal = Journal({});
  ASSERT_EQ(journal.code, 0) << journal.err;
  EXPECT_EQ(journal.err, "");
  const std::vector<std::string> lines = Lines(journal.out);
  ASSERT_EQ(lines.size(), 1u) << journal.out.substr(0, 200);
  EXPECT_NE(lines[0].find(" typed: TC -!\\x01\\x01"), std::string::npos) << lines[0].substr(0, 200);
  // The readable form spells a control byte as \x01 and marks the cut with three full stops; the
  // JSON form below has the single character U+2026 there.
  const std::string end = "\\x01... (11006 bytes)";
  EXPECT_EQ(lines[0].compare(lines[0].size() - end.size(), end.size(), end), 0)
      << lines[0].substr(lines[0].size() - 60);

  CtlResult json = Journal({"--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  ASSERT_EQ(Lines(json.out).size(), 1u) << json.out.substr(0, 200);
  const std::string command = nlohmann::json::parse(json.out)["command"];
  EXPECT_EQ(command.compare(0, 7, "TC -!\x01\x01"), 0);
  // The last 18 bytes are one control byte, three for U+2026 in UTF-8 and 14 for the length in its
  // brackets with the blank before it.
  EXPECT_EQ(command.substr(command.size() - 18), "\x01\u2026 (11006 bytes)");
}
