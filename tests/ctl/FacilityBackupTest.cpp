// backup --facility: a file for every console that answers, written whole;
// a console that fails is named and leaves no file, nor half of one.
#include <filesystem>

#include "tests/ctl/FacilityFixture.h"

namespace {

// Lists whatever the folder holds, so a leftover temporary file would show up too. A directory
// iterator gives no fixed order, hence the sort.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A backup's settings: the file but its first line, the comment.
std::string SettingsOf(const std::string& path) {
  // The first line holds the time of the backup and differs from run to run.
  const std::string text = ReadWholeFile(path);
  return text.substr(text.find('\n') + 1);
}

}  // namespace

TEST_F(FacilityTest, BackupWritesEveryConsoleThatAnswers) {
  const size_t studio1 = AddConsole();
  // These two registers give the phone1=ch5 and inhand=2000 expected in studio2.conf below.
  const size_t studio2 = AddConsole({{0x348, 4}, {0x330, 2000}});
  const size_t studio3 = AddConsole({}, Silent());
  const std::string backups = Folder() + "/backups";
  std::filesystem::create_directory(backups);
  // An older backup stands where the silent console's file would go, to show that a failed read
  // does not touch it.
  WriteFile("backups/studio3.conf", "# last night's backup\nch1=line\n");
  const std::string facility = WriteFile(
      "building.conf", "studio1 " + LineOf(studio1) + "\nstudio2 " + LineOf(studio2) +
                           "\nstudio3 " + LineOf(studio3) + "\nstudio4 /nonexistent/studio4\n");

  CtlResult backup = Run({"backup", "--facility", facility, backups});
  // The worst status is not the highest number: a silent console alone gives 3, as the next test
  // shows, yet the 2 of studio4 wins here.
  EXPECT_EQ(backup.code, 2) << "the worst: a console that cannot be opened\n" << backup.err;
  EXPECT_EQ(backup.out, "");
  // Compared whole, so a line about studio1 or studio2 would fail this: consoles that were backed
  // up are not mentioned.
  EXPECT_EQ(Lines(backup.err),
            (std::vector<std::string>{
                "brennick-ctl: studio3 (" + LineOf(studio3) +
                    "): not backed up: the console did not answer: no value from register 0x033B",
                "brennick-ctl: studio4 (/nonexistent/studio4): not backed up: cannot open: no "
                "such device"}));
  // studio3.conf is the one put there before the run; studio4 has left nothing.
  EXPECT_EQ(FilesIn(backups),
            (std::vector<std::string>{"studio1.conf", "studio2.conf", "studio3.conf"}))
      << "no temporary file is left behind";
  // rfind with position 0 matches only at the start, so this checks the beginning of the comment
  // and leaves the time after "at" open.
  EXPECT_EQ(ReadWholeFile(backups + "/studio1.conf")
                .rfind("# brennick-ctl backup of studio1, " + LineOf(studio1) + " at ", 0),
            0u);
  EXPECT_EQ(SettingsOf(backups + "/studio1.conf"), PlannedStateFile);
  EXPECT_EQ(SettingsOf(backups + "/studio2.conf"),
            "ch1=mic\nch2=line\nch3=digital\nch4=analog\nch9=analog\nch10=analog\n"
            "phone1=ch5\nphone2=off\ntally=continuous\nautocue=off\ninhand=2000\n");
  EXPECT_EQ(ReadWholeFile(backups + "/studio3.conf"), "# last night's backup\nch1=line\n")
      << "a console that failed keeps its last backup";

  // A backup is a plan that the console is set as.
  CtlResult diff = Run({"--port", LineOf(studio2), "diff", backups + "/studio2.conf"});
  // Status 0 means no setting differs, so what backup writes can be read back by diff as a setting
  // file.
  EXPECT_EQ(diff.code, 0) << diff.out << diff.err;
}

TEST_F(FacilityTest, BackupEndsWithTheWorstStatus) {
  const size_t answering = AddConsole();
  const size_t silent = AddConsole({}, Silent());
  const std::string backups = Folder() + "/backups";
  std::filesystem::create_directory(backups);
  const std::string facility =
      WriteFile("building.conf", "a " + LineOf(answering) + "\nb " + LineOf(silent) + "\n");
  CtlResult backup = Run({"backup", "--facility", facility, backups});
  // One console is backed up and one is silent; the success does not hide the 3.
  EXPECT_EQ(backup.code, 3) << backup.err;
  EXPECT_EQ(FilesIn(backups), std::vector<std::string>{"a.conf"});

  // A folder that cannot take the file: the console is named, the status is 1.
  std::filesystem::create_directory(backups + "/b.conf");
  // The directory made above has the very name that console b's file needs, which blocks the write
  // even for root, as a permission bit would not. The console is the one that answers, so only the
  // writing can fail.
  CtlResult blocked = Run(
      {"backup", "--facility", WriteFile("one.conf", "b " + LineOf(answering) + "\n"), backups});
  EXPECT_EQ(blocked.code, 1);
  EXPECT_NE(blocked.err.find("b (" + LineOf(answering) + "): not backed up: cannot write " +
                             backups + "/b.conf: "),
            std::string::npos)
      << blocked.err;
  // b.conf here is the blocking directory, still in place, and no temporary file has joined it.
  EXPECT_EQ(FilesIn(backups), (std::vector<std::string>{"a.conf", "b.conf"}));

  // The facility file is the good one from above, so the target folder is the only thing to
  // refuse, and it is refused before a port is opened.
  CtlResult noFolder = Run({"backup", "--facility", facility, Folder() + "/missing"});
  EXPECT_EQ(noFolder.code, 1);
  EXPECT_EQ(noFolder.err,
            "brennick-ctl: " + Folder() + "/missing: no such folder; no port was opened\n");
  const std::string file = WriteFile("backups.txt", "");
  CtlResult notFolder = Run({"backup", "--facility", facility, file});
  EXPECT_EQ(notFolder.code, 1);
  EXPECT_EQ(notFolder.err, "brennick-ctl: " + file + ": not a folder; no port was opened\n");
}
