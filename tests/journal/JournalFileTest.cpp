// The change journal's file: where it lies, whole lines from programs that
// write at once, the rename past the size limit, and the files it refuses.
#include "journal/JournalFile.h"
#include "tests/journal/RotatedWriterLines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/ReadOnlyFolder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a new folder of its own, so that files left by one test cannot be rotated,
// refused or counted in another.
class JournalFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brennick-journal-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X in place, so it needs the string's own buffer,
    // and the pattern is the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail a test that passed.
    fs::remove_all(folder_, ignored);
  }

  // The false is makeFolder: the tests' journals lie in a folder that is already there.
  JournalFile File(const std::string& name = "journal.jsonl") const {
    return {(folder_ / name).string(), false};
  }

  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    // getline also returns a last piece that has no line end, so this list alone does not show
    // whether the file ends with one.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path folder_;
};

// Sets an environment variable for one test, and puts it back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // The old value is copied because setenv may make the pointer from getenv invalid. An unset
    // variable leaves old_ empty, which the destructor keeps apart from one set to an empty text.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Just the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST_F(JournalFileTest, LiesWhereTheEnvironmentSays) {
  {
    ScopedEnvironment journal("BRENNICK_JOURNAL", "/srv/facility/journal.jsonl");
    JournalFile file = FindJournalFile();
    EXPECT_EQ(file.path, "/srv/facility/journal.jsonl");
    EXPECT_FALSE(file.makeFolder) << "a facility's folder is never made";
  }
  // This holds to the end of the test. While BRENNICK_JOURNAL is set it wins over the other two
  // variables, and the cases below would not be reached.
  ScopedEnvironment journal("BRENNICK_JOURNAL", nullptr);
  ScopedEnvironment home("HOME", "/home/alice");
  {
    ScopedEnvironment state("XDG_STATE_HOME", "/var/state/alice");
    JournalFile file = FindJournalFile();
    EXPECT_EQ(file.path, "/var/state/alice/brennick-console-setup/journal.jsonl");
    EXPECT_TRUE(file.makeFolder);
  }
  // An empty or relative XDG_STATE_HOME counts as unset, and the path is built from HOME. Taken as
  // it is, a relative one would put the journal under whatever folder the program was started in.
  for (const char* ignored : {"", "relative/state"}) {
    ScopedEnvironment state("XDG_STATE_HOME", ignored);
    EXPECT_EQ(FindJournalFile().path,
              "/home/alice/.local/state/brennick-console-setup/journal.jsonl");
  }
  // Nowhere to go: no folder is made, least of all one at the root.
  ScopedEnvironment state("XDG_STATE_HOME", nullptr);
  // Objects are destroyed in reverse order, so HOME goes back to /home/alice first and to its true
  // value last.
  ScopedEnvironment noHome("HOME", nullptr);
  const JournalFile nowhere = FindJournalFile();
  EXPECT_EQ(nowhere.path, "");
  std::string error;
  EXPECT_FALSE(AppendJournalLine(nowhere, "{}\n", &error));
  EXPECT_EQ(error, "has no place: neither BRENNICK_JOURNAL, XDG_STATE_HOME nor HOME is set");
}

TEST_F(JournalFileTest, TheDefaultFolderIsMadeAndPrivateAFacilityFolderIsNot) {
  // Two levels are missing here, state and the folder in it, and both have to be made for the
  // append to succeed.
  const std::string state = (folder_ / "state/brennick-console-setup/journal.jsonl").string();
  std::string error;
  ASSERT_TRUE(AppendJournalLine({state, true}, "{\"n\":1}\n", &error)) << error;
  EXPECT_EQ(Lines(state), (std::vector<std::string>{"{\"n\":1}"}));
  // owner_all is mode 0700. A folder made with the default mode and the usual umask would be
  // readable by others.
  EXPECT_EQ(fs::status(folder_ / "state/brennick-console-setup").permissions(),
            fs::perms::owner_all);

  const std::string facility = (folder_ / "unmounted/journal.jsonl").string();
  EXPECT_FALSE(AppendJournalLine({facility, false}, "{}\n", &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder_ / "unmounted"));
}

TEST_F(JournalFileTest, RefusesWhatIsNoRegularFile) {
  // The link's target does not exist, so an open that followed the link and created the file would
  // leave "elsewhere" behind; the last check looks for it.
  fs::create_symlink(folder_ / "elsewhere", folder_ / "link.jsonl");
  fs::create_directory(folder_ / "folder.jsonl");
  // Opening a FIFO for writing alone waits for a reader by default. There is none here, so an
  // append that waited would hang this test.
  ASSERT_EQ(mkfifo((folder_ / "fifo.jsonl").c_str(), 0600), 0);
  const std::map<std::string, std::string> refusals = {
      {"link.jsonl", "is a symbolic link"},
      {"folder.jsonl", "cannot be opened: Is a directory"},
      {"fifo.jsonl", "is not a regular file"},
  };
  for (const auto& [name, expected] : refusals) {
    std::string error;
    EXPECT_FALSE(AppendJournalLine(File(name), "{}\n", &error)) << name;
    EXPECT_EQ(error, expected) << name;
  }
  EXPECT_FALSE(fs::exists(folder_ / "elsewhere")) << "nothing is written through the link";
}

TEST_F(JournalFileTest, AReadOnlyFolderIsAnError) {
  fs::create_directory(folder_ / "ro");
  ReadOnlyFolder readOnly((folder_ / "ro").string());
  // Where the folder cannot be made read-only the append could succeed, so the test is skipped
  // with the helper's reason.
  if (!readOnly.Made()) GTEST_SKIP() << readOnly.Why();
  std::string error;
  EXPECT_FALSE(AppendJournalLine(File("ro/journal.jsonl"), "{}\n", &error));
  // Just the start is compared; the reason that follows is left open.
  EXPECT_EQ(error.rfind("cannot be opened: ", 0), 0u) << error;
}

// A last line without its end (a writer that crashed half-way, a hand edit)
// stays as it is, and the next line starts on a line of its own.
TEST_F(JournalFileTest, ALineLeftWithoutItsEndDoesNotSwallowTheNext) {
  const JournalFile file = File();
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the append looks at it.
  std::ofstream(file.path) << "{\"n\":1}\n{\"n\":2";
  std::string error;
  ASSERT_TRUE(AppendJournalLine(file, "{\"n\":3}\n", &error)) << error;
  // This second append finds a finished line and must add no line end of its own; an extra one
  // would show as an empty line in the list.
  ASSERT_TRUE(AppendJournalLine(file, "{\"n\":4}\n", &error)) << error;
  EXPECT_EQ(Lines(file.path),
            (std::vector<std::string>{"{\"n\":1}", "{\"n\":2", "{\"n\":3}", "{\"n\":4}"}));
}

TEST_F(JournalFileTest, PastTheLimitTheFileIsRenamedAndBegunAgain) {
  const JournalFile file = File();
  const size_t limit = 100;
  std::string error;
  // An older .1 is already in place, so the first rotation has to replace it.
  std::ofstream(folder_ / "journal.jsonl.1") << "the older rotation\n";
  ASSERT_EQ(chmod((folder_ / "journal.jsonl").c_str(), 0), -1) << "not there yet";
  // With its line end each line is 31 bytes, so three make 93 and still fit under 100.
  const std::string line(30, 'a');
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(AppendJournalLine(file, line + "\n", &error, limit)) << error;
  // Set by chmod, which ignores the umask. A newly created file would commonly get 0644, so
  // finding 0664 after the rotation shows that the mode was carried over.
  ASSERT_EQ(chmod(file.path.c_str(), 0664), 0);
  EXPECT_EQ(fs::file_size(file.path), 93u);

  // 93 + 31 would pass 100: the three lines become the one rotation.
  ASSERT_TRUE(AppendJournalLine(file, std::string(30, 'b') + "\n", &error, limit)) << error;
  EXPECT_EQ(Lines(file.path + ".1"), (std::vector<std::string>{line, line, line}));
  EXPECT_EQ(Lines(file.path), (std::vector<std::string>{std::string(30, 'b')}));
  EXPECT_EQ(fs::status(file.path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::group_write | fs::perms::others_read)
      << "the new file keeps the old one's permissions, so every desk can still write";

  // A line longer than the limit still goes into an empty file.
  const std::string longLine(150, 'c');
  // 31 + 151 passes the limit, so the file with the b line replaces the first rotation. The new
  // file is empty and takes all 151 bytes; refusing them would mean rotating for ever.
  ASSERT_TRUE(AppendJournalLine(file, longLine + "\n", &error, limit)) << error;
  // 151 + 2 is past the limit again, so the long line moves to .1 and the b line is gone.
  ASSERT_TRUE(AppendJournalLine(file, "d\n", &error, limit)) << error;
  EXPECT_EQ(Lines(file.path + ".1"), (std::vector<std::string>{longLine}));
  EXPECT_EQ(Lines(file.path), (std::vector<std::string>{"d"}));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    ++files;
    EXPECT_EQ(entry.path().filename().string().rfind("journal.jsonl", 0), 0u);
  }
  // The journal and its .1 are all that may remain: no .2, and no lock or temporary file beside
  // them.
  EXPECT_EQ(files, 2u) << "the older rotations are gone";
}

// Several programs append at once, past the limit many times: every line in
// the two files is whole, none is written twice, and no line is lost
// before the last rotation.
TEST_F(JournalFileTest, ProgramsWritingAtOnceLeaveWholeLinesOnly) {
  const int writers = 4;
  const int linesEach = 400;
  // 1600 lines of at most about 5130 bytes come to little more than 8 million, far below these 64
  // MiB.
  const size_t limit = 64 << 20;  // no rotation: every line must be there
  const JournalFile file = File();
  std::vector<pid_t> children;
  for (int writer = 0; writer < writers; ++writer) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A failed expectation in a child would not reach the parent's test result, so the child
      // counts its failures and reports them by its exit status.
      int failures = 0;
      for (int n = 0; n < linesEach; ++n) {
        // Lines of different lengths, longer than a pipe's atomic write.
        std::string line = "{\"writer\":" + std::to_string(writer) + ",\"n\":" + std::to_string(n) +
                           ",\"pad\":\"" +
                           std::string(static_cast<size_t>(100 + (n * 37) % 5000), 'x') + "\"}\n";
        std::string error;
        failures += !AppendJournalLine(file, line, &error, limit);
      }
      // _exit ends the child here. Returning would run the rest of the test and TearDown in the
      // child too, and remove the folder under the other writers.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Every child is waited for before the file is read, so the lines below are the final ones.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<int, std::vector<int>> seen;
  for (const std::string& line : Lines(file.path)) {
    int writer = -1, n = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "{\"writer\":%d,\"n\":%d,", &writer, &n), 2) << line;
    const size_t pad = static_cast<size_t>(100 + (n * 37) % 5000);
    // 7 is the length of "pad":" and 2 that of the closing quote and brace. For writer 0 and n 0
    // the pad key is at 18, so the line has 18 + 7 + 100 + 2 = 127 bytes. Text mixed in from
    // another writer would break the sum.
    ASSERT_EQ(line.size(), line.find("\"pad\":\"") + 7 + pad + 2) << "a whole line";
    seen[writer].push_back(n);
  }
  for (int writer = 0; writer < writers; ++writer) {
    ASSERT_EQ(seen[writer].size(), static_cast<size_t>(linesEach)) << writer;
    // A writer starts a line after the one before it was appended, so its numbers must stand in
    // order: entry n is n, with none missing, doubled or swapped.
    for (int n = 0; n < linesEach; ++n) EXPECT_EQ(seen[writer][static_cast<size_t>(n)], n);
  }
}

TEST_F(JournalFileTest, RotationsWhileOthersWriteLoseNoLineOfTheNewestFiles) {
  const int writers = 3;
  const int linesEach = 300;
  // The 900 lines of about 530 bytes come to some 476,000, over seven times this limit, so the
  // file is renamed again and again while the others write.
  const size_t limit = 64 * 1024;
  const JournalFile file = File();
  std::vector<pid_t> children;
  for (int writer = 0; writer < writers; ++writer) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int n = 0; n < linesEach; ++n) {
        std::string line = "{\"writer\":" + std::to_string(writer) + ",\"n\":" + std::to_string(n) +
                           ",\"pad\":\"" + std::string(500, 'x') + "\"}\n";
        std::string error;
        failures += !AppendJournalLine(file, line, &error, limit);
      }
      // As in the test above, the child must leave here and hand its result over by the exit
      // status.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Each writer's lines run on without a gap from the older file into the
  // newer one; only what went before the older file was dropped.
  ExpectEachWritersLinesWholeAndInOrder(file.path, limit, linesEach);
}
