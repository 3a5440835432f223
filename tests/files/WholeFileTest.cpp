// The whole-file writer: the new text replaces the old file in one step,
// keeping its permissions or taking those asked for; a link, FIFO or device
// in the file's place is refused, or for the program's own file replaced,
// and never written through; a failed write leaves nothing behind.
#include "files/WholeFile.h"

#include "tests/files/FileFixture.h"

namespace {

WholeFileRules Permissions(unsigned permissions) {
  WholeFileRules rules;
  rules.permissions = permissions;
  return rules;
}

WholeFileRules OwnFile() {
  WholeFileRules rules;
  rules.ownFile = true;
  return rules;
}

}  // namespace

TEST_F(FileTest, WrittenWholeOverTheOldFile) {
  const std::string path = Write("studio1.conf", "old\n");
  std::string error;
  ASSERT_TRUE(WriteWholeFile(path, "new\n", &error)) << error;
  EXPECT_EQ(Read(path), "new\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"studio1.conf"}) << "no temporary file is left";
  EXPECT_EQ(Mode(path), UmaskedMode()) << "the old file's mode, as the umask gave it";
}

TEST_F(FileTest, TheFileKeepsItsModeOrTakesTheOneAskedFor) {
  struct Case {
    const char* name;
    unsigned before;  // 0: no file there yet
    WholeFileRules rules;
    unsigned after;
  };
  const Case cases[] = {
      {"private.conf", 0600, {}, 0600},               // kept
      {"shared.conf", 0664, {}, 0664},                // kept
      {"new.conf", 0, {}, UmaskedMode()},             // as the umask has it
      {"ports.conf", 0644, Permissions(0600), 0600},  // asked for
      {"fresh.conf", 0, Permissions(0600), 0600},     // asked for
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.name);
    if (c.before != 0) {
      Write(c.name, "old\n");
      ASSERT_EQ(chmod(path.c_str(), c.before), 0);
    }
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, "new\n", &error, c.rules)) << c.name << ": " << error;
    EXPECT_EQ(Read(path), "new\n") << c.name;
    EXPECT_EQ(Mode(path), c.after) << c.name;
  }
}

// The user may mean a link, a FIFO or a device to lead elsewhere: the file
// is refused, and what stands there and behind it is left as it was.
TEST_F(FileTest, ALinkAFifoOrADeviceInTheFilesPlaceIsRefused) {
  const std::string target = Write("elsewhere.txt", "keep\n");
  struct Case {
    std::string path;
    std::string error;
  };
  std::vector<Case> cases = {
      {Link("link.conf", target), "it is a symbolic link, which is not followed"},
      {Fifo("pipe.conf"), "not a regular file"},
  };
  const std::string device = Device("device.conf");
  if (!device.empty()) cases.push_back({device, "not a regular file"});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteWholeFile(c.path, "new\n", &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.conf")));
  EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe.conf")));
  EXPECT_EQ(Read(target), "keep\n");
  EXPECT_EQ(Names().size(), 1 + cases.size()) << "no temporary file is left";
  if (device.empty()) GTEST_SKIP() << "a device node can be made only by root";
  EXPECT_TRUE(std::filesystem::is_character_file(device));
}

// The program's own file in its own folder: whatever another program put in
// its place is replaced, and nothing is written through it.
TEST_F(FileTest, TheProgramsOwnFileReplacesWhatStandsInItsPlace) {
  const std::string target = Write("elsewhere.txt", "keep\n");
  for (const std::string& path : {Link("link.conf", target), Fifo("pipe.conf")}) {
    std::string error;
    ASSERT_TRUE(WriteWholeFile(path, "new\n", &error, OwnFile())) << path << ": " << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path))) << path;
    EXPECT_EQ(Read(path), "new\n");
  }
  EXPECT_EQ(Read(target), "keep\n");
}

TEST_F(FileTest, AFailedWriteLeavesNothingBehind) {
  // A folder where the file should go cannot be replaced by it.
  std::filesystem::create_directory(Path("studio1.conf"));
  std::string error;
  EXPECT_FALSE(WriteWholeFile(Path("studio1.conf"), "new\n", &error, OwnFile()));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"studio1.conf"});
  EXPECT_FALSE(WriteWholeFile(Path("no/such/folder.conf"), "new\n", &error));
  EXPECT_EQ(error, "No such file or directory");
}
