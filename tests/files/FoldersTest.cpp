// The folder of a path, and a chain of folders made for the user alone.
// Where the environment puts the program's folders is tested with what
// lies in them: ports.conf and the change journal.
#include "files/Folders.h"

#include "tests/files/FileFixture.h"

TEST(FoldersTest, FolderOfAPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/eng/studio.conf", "/home/eng"},
      {"backups/studio.conf", "backups"},
      {"studio.conf", "."},
      {"/studio.conf", "/"},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(FolderOf(path), folder) << path;
}

TEST_F(FileTest, AChainOfFoldersIsMadeForTheUserAlone) {
  const std::string deep = Path("state/brennick-console-setup");
  std::string error;
  ASSERT_TRUE(MakeFolderChain(deep, &error)) << error;
  EXPECT_EQ(Mode(Path("state")), 0700u);
  EXPECT_EQ(Mode(deep), 0700u);
  EXPECT_TRUE(MakeFolderChain(deep, &error)) << "a folder that is there already: " << error;

  Write("file", "");
  EXPECT_FALSE(MakeFolderChain(Path("file"), &error));
  EXPECT_EQ(error, Path("file") + ": not a folder");
  EXPECT_FALSE(MakeFolderChain(Path("file/below"), &error));
  EXPECT_EQ(error, Path("file/below") + ": Not a directory");
}
