// The files brennick-ctl reads and writes itself: input read only from a
// regular file of bounded size; output written whole, a link replaced and
// never followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ctl/SmallFile.h"
#include "ctl/WholeFile.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a new folder of its own under /tmp, so a listing of the folder shows exactly
// what the calls under test left there.
class LocalFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to the literal, because mkdtemp writes the name it chose over the
    // X's.
    char pattern[] = "/tmp/brennick-ctl-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

}  // namespace

TEST_F(LocalFilesTest, InputIsARegularFileOfBoundedSize) {
  std::string text, error;
  ASSERT_TRUE(ReadSmallFile(Write("a.conf", "studio1 COM1\n"), &text, &error)) << error;
  EXPECT_EQ(text, "studio1 COM1\n");
  // Exactly the largest size is still read; the first refused file below is one byte larger.
  ASSERT_TRUE(ReadSmallFile(Write("full.conf", std::string(LargestSmallFile, '#')), &text, &error));
  EXPECT_EQ(text.size(), LargestSmallFile);

  struct Refused {
    std::string path;
    std::string error;
  };
  // The reasons are compared whole, as the user sees them. /dev/null is there because it opens and
  // reads without trouble: it must be refused for its kind and not for a failed read.
  const Refused refused[] = {
      {Write("big.conf", std::string(LargestSmallFile + 1, '#')), "larger than 1 MiB"},
      {Path("missing.conf"), "No such file or directory"},
      {folder_, "not a regular file"},
      {"/dev/null", "not a regular file"},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(ReadSmallFile(r.path, &text, &error)) << r.path;
    EXPECT_EQ(error, r.error) << r.path;
  }
}

TEST_F(LocalFilesTest, WrittenWholeOverTheOldFile) {
  const std::string path = Write("studio1.conf", "old\n");
  std::string error;
  ASSERT_TRUE(WriteWholeFile(path, "new\n", &error)) << error;
  EXPECT_EQ(Read(path), "new\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"studio1.conf"}) << "no temporary file is left";
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The umask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << "a new file's mode, as the umask has it";
}

TEST_F(LocalFilesTest, ALinkIsRefusedNotFollowed) {
  const std::string target = Write("elsewhere.txt", "keep\n");
  const std::string path = Path("studio1.conf");
  fs::create_symlink(target, path);
  std::string error;
  EXPECT_FALSE(WriteWholeFile(path, "new\n", &error));
  EXPECT_EQ(error, "it is a symbolic link, which is not followed");
  // The link must survive as a link: replacing it by a regular file would leave the target
  // untouched too, and the next check alone would not notice.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(Read(target), "keep\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"elsewhere.txt", "studio1.conf"}));
}

TEST_F(LocalFilesTest, AFailedWriteLeavesNothingBehind) {
  // A folder where the file should go cannot be replaced by it.
  fs::create_directory(Path("studio1.conf"));
  std::string error;
  EXPECT_FALSE(WriteWholeFile(Path("studio1.conf"), "new\n", &error));
  // The wording is the system's, so the test asks just that a reason is given.
  EXPECT_FALSE(error.empty());
  // The folder's own name alone: a temporary file left by the failed write would be listed beside
  // it.
  EXPECT_EQ(Names(), std::vector<std::string>{"studio1.conf"});
  // Here the parent folder is missing, so there is no place to write to at all.
  EXPECT_FALSE(WriteWholeFile(Path("no/such/folder.conf"), "new\n", &error));
  EXPECT_EQ(error, "No such file or directory");
}
