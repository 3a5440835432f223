// Every change brennick-ctl sends is a line of the change journal: set,
// restore and send, with the old value as read, the new one, and the bytes.
// A journal that cannot be written holds nothing back.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "journal/JournalEntry.h"
#include "tests/ctl/CtlFixture.h"
#include "tests/support/ReadOnlyFolder.h"

namespace {

using Json = nlohmann::json;

// A line that is no JSON fails the test but is left out of the result, so the remaining lines are
// still compared; parsing it would throw and end the test there.
std::vector<Json> JournalLines(const std::string& path) {
  std::vector<Json> lines;
  for (const std::string& line : Lines(ReadWholeFile(path))) {
    EXPECT_TRUE(Json::accept(line)) << line;
    if (Json::accept(line)) lines.push_back(Json::parse(line));
  }
  return lines;
}

// The fields that say what changed: setting, old, new, command.
std::vector<std::vector<Json>> Changes(const std::vector<Json>& lines) {
  std::vector<std::vector<Json>> changes;
  for (const Json& line : lines)
    changes.push_back({line["setting"], line["old"], line["new"], line["command"]});
  return changes;
}

}  // namespace

// Digital 1 serves one channel at a time. Channel 9 starts on it, so ch3=digital also moves
// channel 9 to analog, and that change gets a line of its own though nobody typed it. The lines
// follow the order in which the program makes the changes, not that of the arguments: phone2 was
// typed first and comes third. A change that takes several commands is still one line, as with
// inhand, where 07D0 is 2000 in hex.
TEST_F(CtlTest, SetAndRestoreWriteOneLineForEachChange) {
  sim::ConsoleSim& console = StartConsole(0, {{0x326, 0x0100}});  // channel 9 on Digital 1
  CtlResult set = Run({"set", "phone2=ch5", "ch3=digital", "ch1=mic", "inhand=2000"});
  ASSERT_EQ(set.code, 0) << set.err;
  const std::vector<Json> lines = JournalLines(JournalPath());
  EXPECT_EQ(Changes(lines), (std::vector<std::vector<Json>>{
                                {"ch3", "analog", "digital", "AB 03B!"},
                                {"ch9", "digital", "analog", "AB 09A!"},
                                {"phone2", "off", "ch5", "WM 034A 0004!M2 05P!"},
                                {"inhand", "1660", "2000", "WM 0330 07D0!SV!"},
                            }))
      << "ch1 was mic already: no change, no line";
  for (const Json& line : lines) {
    EXPECT_EQ(line["program"], "brennick-ctl");
    EXPECT_EQ(line["port"], "COM1");
    EXPECT_EQ(line["device"], console.SlavePath());
    EXPECT_NE(line["user"], "");
    // The time must carry its offset, as a time without a zone does not name one instant.
    EXPECT_NE(line["host"], "");
    EXPECT_TRUE(ParseIsoTime(line["time"]) && ParseIsoTime(line["time"])->offsetSeconds)
        << line["time"];
  }

  // inhand is 2000 already since the set above, so these four settings make three lines.
  const std::string file =
      WriteFile("plan.conf", "ch3=analog\nphone1=off\ntally=pulsed\ninhand=2000\n");
  CtlResult restore = Run({"--port", console.SlavePath(), "restore", file});
  ASSERT_EQ(restore.code, 0) << restore.err;
  const std::vector<Json> all = JournalLines(JournalPath());
  ASSERT_EQ(all.size(), lines.size() + 3);
  // The first four lines are those of the set; restore adds its own behind them in the same file.
  EXPECT_EQ(Changes({all.begin() + 4, all.end()}), (std::vector<std::vector<Json>>{
                                                       {"ch3", "digital", "analog", "AB 03A!"},
                                                       {"phone1", "ch3", "off", "WM 0348 00FF!SV!"},
                                                       {"tally", "continuous", "pulsed", "TC -!"},
                                                   }));
  EXPECT_EQ(all.back()["port"], console.SlavePath()) << "a device path names itself";
}

// RM 0330! just reads a register, yet it is written down: send journals whatever was typed. There
// is no setting to name, so old and new are null, and the command includes the carriage return
// that was sent with it.
TEST_F(CtlTest, SendWritesTheTypedBytes) {
  StartConsole(0);
  CtlResult sent = Run({"send", "RM 0330!", "--wait", "0"});
  ASSERT_EQ(sent.code, 0) << sent.err;
  const std::vector<Json> lines = JournalLines(JournalPath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Changes(lines),
            (std::vector<std::vector<Json>>{{"typed", nullptr, nullptr, "RM 0330!\r"}}));
}

// Three runs that change nothing: a value already in place, a plain read, and a value that is
// refused. The journal file must not even be created.
TEST_F(CtlTest, NothingSentIsNothingJournalled) {
  StartConsole(0);
  EXPECT_EQ(Run({"set", "ch1=mic"}).code, 0);
  EXPECT_EQ(Run({"show"}).code, 0);
  EXPECT_EQ(Run({"set", "ch1=loud"}).code, 1);
  EXPECT_FALSE(std::filesystem::exists(JournalPath()));
}

TEST_F(CtlTest, AJournalThatCannotBeWrittenHoldsNoChangeBack) {
  const std::string folder = Folder() + "/journal-folder";
  std::filesystem::create_directory(folder);
  // Made after the folder exists and before the program first opens the journal in it. Where the
  // folder cannot be made read-only the test is skipped, since the journal could then be written.
  ReadOnlyFolder readOnly(folder);
  if (!readOnly.Made()) GTEST_SKIP() << readOnly.Why();
  StartConsole(0);
  UseJournal(folder + "/journal.jsonl");
  CtlResult set = Run({"set", "ch1=line", "tally=pulsed", "autocue=on"});
  EXPECT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(set.out, "ch1: mic -> line\ntally: continuous -> pulsed\nautocue: off -> on\n");
  // Seven reads of the settings, one command for each of the three changes, and seven reads to
  // check the result.
  EXPECT_EQ(NewCommands(0).size(), 7u + 3u + 7u) << "every change went out";
  const std::vector<std::string> warnings = Lines(set.err);
  // One warning for the whole run, though three changes could not be written.
  ASSERT_EQ(warnings.size(), 1u) << set.err;
  // rfind with position 0 tests for a beginning. The system's reason after the colon is left open.
  EXPECT_EQ(warnings[0].rfind("brennick-ctl: warning: the change journal " + folder +
                                  "/journal.jsonl cannot be opened: ",
                              0),
            0u)
      << warnings[0];
}

TEST_F(CtlTest, PastTenMebibytesTheJournalBeginsAgain) {
  StartConsole(0);
  const size_t limit = 10 * 1024 * 1024;
  const std::string old = "{\"time\":\"2026-12-14T09:00:00.000+00:00\",\"setting\":\"ch1\"}\n";
  // Filled with whole lines of 57 bytes until no more fit within 10 bytes of the limit. That
  // leaves 10 to 66 bytes, less than the first new entry needs, so that entry must begin the new
  // file.
  std::string full;
  while (full.size() + old.size() <= limit - 10) full += old;
  WriteFile("journal.jsonl", full);
  WriteFile("journal.jsonl.1", "the older rotation\n");

  CtlResult set = Run({"set", "ch1=line", "ch2=mic"});
  ASSERT_EQ(set.code, 0) << set.err;
  EXPECT_EQ(ReadWholeFile(JournalPath() + ".1"), full) << "the full file replaced the older one";
  const std::vector<Json> fresh = JournalLines(JournalPath());
  // Both changes are in the new file: the old one was moved aside before the first was written,
  // and the second did not move it again.
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_EQ(fresh[0]["setting"], "ch1");
  EXPECT_EQ(fresh[1]["setting"], "ch2");
}
