// The files a user names and the output a command writes: a setting file is
// read only when it is a regular file of sensible size, a backup is written
// whole and never through a link, and output that cannot be written is a
// failure.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/ctl/CtlFixture.h"

namespace {

using namespace std::chrono_literals;

const size_t MiB = 1 << 20;

std::string Padding(size_t size) {
  std::string text;
  while (text.size() + 80 <= size) text += "# " + std::string(77, '-') + "\n";
  return text + std::string(size - text.size() - 1, '#') + "\n";
}

}  // namespace

// restore and diff take a setting file. A FIFO would hold the read until a
// writer came, /dev/zero would fill the memory: neither is read, and nothing
// is sent.
TEST_F(CtlTest, SettingFilesAreReadOnlyWhenRegularAndAtMostOneMiB) {
  StartConsole(0);
  const std::string fifo = Folder() + "/settings.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Refused {
    std::string path, why;
  } refused[] = {
      {fifo, "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {Folder(), "not a regular file"},
      {Folder() + "/missing.conf", "No such file"},
      {WriteFile("huge.conf", "ch1=line\n" + Padding(MiB)), "larger than 1 MiB"},
  };
  for (const Refused& r : refused) {
    for (const char* command : {"restore", "diff"}) {
      CtlResult run = Run({command, r.path}, 10s);
      ASSERT_TRUE(run.finished) << command << " " << r.path << " held the program";
      EXPECT_EQ(run.code, 1) << command << " " << r.path;
      EXPECT_NE(run.err.find(r.why), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("nothing was sent"), std::string::npos) << run.err;
    }
  }
  EXPECT_TRUE(NewCommands(0).empty());

  // A file of exactly 1 MiB is read whole.
  CtlResult restore = Run({"restore", WriteFile("large.conf", Padding(MiB - 9) + "ch1=line\n")});
  EXPECT_EQ(restore.code, 0) << restore.err;
  EXPECT_EQ(Console(0).Register(0x33B), 0x0000) << "channel 1 is on line now";
}

TEST_F(CtlTest, BackupIsWrittenWholeAndNeverThroughALink) {
  StartConsole(0);
  const std::string target = WriteFile("precious.txt", "keep me\n");
  const std::string link = Folder() + "/studio.conf";
  std::filesystem::create_symlink(target, link);
  CtlResult backup = Run({"backup", link});
  EXPECT_EQ(backup.code, 1);
  EXPECT_NE(backup.err.find("symbolic link"), std::string::npos) << backup.err;
  EXPECT_EQ(ReadWholeFile(target), "keep me\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));

  // An earlier backup is replaced whole and keeps its permissions; no
  // temporary file is left behind.
  const std::string earlier = WriteFile("earlier.conf", "old\n");
  ASSERT_EQ(chmod(earlier.c_str(), 0640), 0);
  backup = Run({"backup", earlier});
  EXPECT_EQ(backup.code, 0) << backup.err;
  const std::string text = ReadWholeFile(earlier);
  EXPECT_EQ(text.compare(0, 23, "# brennick-ctl backup o"), 0) << text;
  EXPECT_NE(text.find("\ninhand=1660\n"), std::string::npos) << text;
  struct stat status;
  ASSERT_EQ(stat(earlier.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// A full disk, or a reader gone: the command fails with 1 and says why; a
// set has still set the console, as its read-back showed. A plugin's run
// ends as UNKNOWN: its report was never read.
TEST_F(CtlTest, OutputThatCannotBeWrittenIsAFailure) {
  StartConsole(0);
  const std::string file = WriteFile("studio.conf", "ch1=mic\n");
  const std::string facility = WriteFile("building.conf", "studio1 COM1\n");
  const std::string badFacility = WriteFile("bad.conf", "studio1 COM9\n");
  const std::pair<std::vector<std::string>, int> commands[] = {
      {{"show"}, 1},
      {{"--json", "show"}, 1},
      {{"fader", "1"}, 1},
      {{"fader", "1", "--watch"}, 1},
      {{"diff", file}, 1},
      {{"set", "ch1=line"}, 1},
      {{"journal"}, 1},  // the set's change
      {{"--json", "journal"}, 1},
      {{"backup", "-"}, 1},
      {{"send", "RM 0330!"}, 1},
      {{"--help"}, 1},
      {{"check", facility}, 1},
      {{"check", "--plugin", facility}, 3},
      {{"check", "--plugin", badFacility}, 3},
      {{"check", "--plugin", "--jobs", "0", facility}, 3},
  };
  for (const auto& [command, code] : commands) {
    SCOPED_TRACE(::testing::PrintToString(command));
    CtlResult run = RunWithOutputTo("/dev/full", command, 10s);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.code, code) << run.err;
    EXPECT_NE(run.err.find("cannot write the output: No space left on device"), std::string::npos)
        << run.err;
  }
  EXPECT_EQ(Console(0).Register(0x33B), 0x0000);

  // The console talks unasked: monitor has something to write at once.
  sim::Misbehaviour chatty;
  chatty.unasked_every_ms = 50;
  Console(0).SetMisbehaviour(chatty);
  CtlResult monitor = RunWithOutputTo("/dev/full", {"monitor"}, 10s);
  ASSERT_TRUE(monitor.finished);
  EXPECT_EQ(monitor.code, 1) << monitor.err;
  EXPECT_NE(monitor.err.find("cannot write the output"), std::string::npos) << monitor.err;
}
