// files/ on the real Windows calls: the bounded reader, the whole-file
// writer, the program's folders, and the shared file's lock, in a folder of
// each test's own under the user's temporary folder.
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/AppendFile.h"
#include "files/BoundedRead.h"
#include "files/FileLock.h"
#include "files/Folders.h"
#include "files/WholeFile.h"

namespace {

// The process id and the test's name are both part of the folder's name, so tests running side by
// side in several processes do not meet in one folder.
class WindowsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    folder_ = (base / ("brennick-files-" + std::to_string(GetCurrentProcessId()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
    std::filesystem::create_directories(folder_);
  }
  // remove_all throws when something cannot be deleted, and Windows may hold on to a file that is
  // still open, so each test closes its handles before it ends.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  // Binary mode keeps line ends as given; text mode would turn "\n" into "\r\n". The temporary
  // stream is closed at the end of its statement, so the text is on disk before the path is
  // returned.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    // Directory iteration promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

TEST_F(WindowsFileTest, TheReaderReadsOnlyARegularFileOfBoundedSize) {
  Write("studio.conf", "phone1 = ch4\r\n");
  std::filesystem::create_directory(Path("folder"));
  Write("large.conf", std::string(2000, 'x'));
  // Windows reports a missing file and a missing folder with different error codes; both must come
  // out as Missing with the same wording.
  struct Case {
    std::string path;
    ReadRefusal refusal;
    std::string error;
  } cases[] = {
      {Path("studio.conf"), ReadRefusal::None, ""},
      {Path("missing.conf"), ReadRefusal::Missing, "No such file or directory"},
      {Path("nofolder\\studio.conf"), ReadRefusal::Missing, "No such file or directory"},
      {Path("folder"), ReadRefusal::NotRegularFile, "not a regular file"},
      {Path("large.conf"), ReadRefusal::TooLarge, "larger than 1000 bytes"},
      // Devices by their names, in a folder or not: never opened.
      {Path("NUL"), ReadRefusal::NotRegularFile, "not a regular file"},
      {"CON", ReadRefusal::NotRegularFile, "not a regular file"},
      {Path("COM1"), ReadRefusal::NotRegularFile, "not a regular file"},
  };
  for (const Case& c : cases) {
    // With a limit of 1000 the file of 2000 bytes is too large, while the 14 bytes of studio.conf
    // fit.
    const BoundedRead read = ReadBoundedFile(c.path, 1000);
    EXPECT_EQ(read.refusal, c.refusal) << c.path;
    EXPECT_EQ(read.error, c.error) << c.path;
    if (c.refusal == ReadRefusal::None) {
      // The "\r\n" must come back untouched, which a read in text mode would not do.
      EXPECT_EQ(read.text, "phone1 = ch4\r\n");
    }
  }
}

// Goes from a new file to a replacement that is blocked, then one that succeeds, and last to
// places that can never take a file. The list of names is checked after both halves, since a
// temporary file left by a failed write would show up there.
TEST_F(WindowsFileTest, TheWriterReplacesAFileWholeAndLeavesNothingBeside) {
  std::string error;
  ASSERT_TRUE(WriteWholeFile(Path("studio.conf"), "first\n", &error)) << error;
  EXPECT_EQ(Read(Path("studio.conf")), "first\n");
  // While another program has the file open, even one that lets it be
  // deleted, Windows lets no other take its name: the old file stays whole
  // and the new one is gone.
  const std::wstring name = std::filesystem::path(Path("studio.conf")).wstring();
  HANDLE reader = CreateFileW(name.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteWholeFile(Path("studio.conf"), "second\n", &error));
  EXPECT_EQ(error, "Permission denied");
  // The same write is repeated once this handle is closed, which shows that the open file alone
  // stood in its way.
  CloseHandle(reader);
  EXPECT_EQ(Read(Path("studio.conf")), "first\n");
  ASSERT_TRUE(WriteWholeFile(Path("studio.conf"), "second\n", &error)) << error;
  EXPECT_EQ(Read(Path("studio.conf")), "second\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"studio.conf"});

  std::filesystem::create_directory(Path("folder"));
  const struct {
    std::string path;
    std::string error;
  } refused[] = {
      {Path("folder"), "not a regular file"},
      {Path("nofolder\\studio.conf"), "No such file or directory"},
      {Path("NUL"), "not a regular file"},
      {Path("COM1"), "not a regular file"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(WriteWholeFile(r.path, "x", &error)) << r.path;
    EXPECT_EQ(error, r.error) << r.path;
  }
  // The refused device names and the missing folder must not have created anything either.
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "studio.conf"}));
}

TEST_F(WindowsFileTest, TheProgramsFoldersAreInTheApplicationData) {
  const std::string roaming = Path("Roaming"), local = Path("Local");
  ASSERT_EQ(_putenv_s("APPDATA", roaming.c_str()), 0);
  ASSERT_EQ(_putenv_s("LOCALAPPDATA", local.c_str()), 0);
  // Neither Roaming nor Local has been created by the test, so these lines check only how the
  // paths are put together.
  EXPECT_EQ(ConfigFolder(), roaming + "\\Brennick Console Setup");
  EXPECT_EQ(StateFolder(), local + "\\Brennick Console Setup");
  ASSERT_EQ(_putenv_s("LOCALAPPDATA", "relative\\Local"), 0);
  EXPECT_EQ(StateFolder(), "") << "a relative folder counts as none";

  // Either separator is accepted and kept as written. A root keeps its closing separator, because
  // "C:" alone would mean the current folder of that drive; the root of a network share is treated
  // alike. A bare name gives ".".
  const std::pair<std::string, std::string> folders[] = {
      {"C:\\Users\\eng\\studio.conf", "C:\\Users\\eng"},
      {"C:/Users/eng/studio.conf", "C:/Users/eng"},
      {"C:\\studio.conf", "C:\\"},
      {"\\\\server\\share\\studio.conf", "\\\\server\\share\\"},
      {"backups\\studio.conf", "backups"},
      {"studio.conf", "."},
  };
  for (const auto& [path, folder] : folders) EXPECT_EQ(FolderOf(path), folder) << path;

  std::string error;
  // The test has not made Local, so more than the last folder of the chain is missing when it is
  // asked for.
  const std::string deep = InFolder(InFolder(local, "state"), "Brennick Console Setup");
  ASSERT_TRUE(MakeFolderChain(deep, &error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(MakeFolderChain(deep, &error)) << "a folder that is there already: " << error;
  Write("file", "");
  // A regular file in the folder's place must not pass for a folder that is there already.
  EXPECT_FALSE(MakeFolderChain(Path("file"), &error));
  EXPECT_EQ(error, Path("file") + ": not a folder");
}

// Both descriptors belong to this one process, so the lock has to tell open files apart and not
// just processes.
TEST_F(WindowsFileTest, OneWriterAtATimeHoldsTheLockAndReadersAreNotKeptOut) {
  const std::string path = Path("journal.jsonl");
  const int first = OpenForAppending(path);
  const int second = OpenForAppending(path);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ASSERT_TRUE(TryLockFile(first));
  // Cleared first, so that the value checked below can only come from the failed attempt.
  errno = 0;
  EXPECT_FALSE(TryLockFile(second));
  EXPECT_EQ(errno, EWOULDBLOCK);
  // The text read back must be the same five bytes: a descriptor in text mode would have put
  // "\r\n" in the file.
  ASSERT_EQ(_write(first, "line\n", 5), 5);
  // Byte-range locks on Windows keep out readers too, so a lock lying over the text itself would
  // make this read fail.
  EXPECT_EQ(Read(path), "line\n") << "a reader while a writer holds the lock";

  // Renamed away while both are open: the name no longer leads to it.
  EXPECT_TRUE(NamesOpenFile(path, first));
  // Windows refuses to rename an open file unless its handles share delete access, so this depends
  // on how OpenForAppending opens it.
  ASSERT_TRUE(RenameFile(path, path + ".1"));
  EXPECT_FALSE(NamesOpenFile(path, first));
  // The second descriptor follows the file to its new name. A writer can therefore compare name
  // and descriptor to learn that its journal was moved away.
  EXPECT_TRUE(NamesOpenFile(path + ".1", second));

  // No unlock is called before this; the same attempt that failed above must succeed once the
  // holder has closed its file.
  _close(first);
  EXPECT_TRUE(TryLockFile(second)) << "the lock goes with the file's closing";
  _close(second);
  EXPECT_TRUE(RemoveFile(path + ".1"));
  // A device is refused for appending as well, with -1 as the result and the reason left in errno.
  EXPECT_EQ(OpenForAppending(Path("NUL")), -1);
  EXPECT_EQ(errno, ENXIO);
}

}  // namespace
