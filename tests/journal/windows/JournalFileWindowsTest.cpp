// The change journal's file on the real Windows calls: its place in the
// local application data, and writers that append at once while the file is
// renamed under them. On Windows a lock is held by an open file, not by a
// process, so threads that each open the journal take turns as programs do.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "journal/JournalFile.h"
#include "tests/journal/RotatedWriterLines.h"

namespace fs = std::filesystem;

namespace {

class JournalFileWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("brennick-journal-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  fs::path folder_;
};

TEST_F(JournalFileWindowsTest, LiesInTheLocalApplicationDataUnlessNamed) {
  const std::string local = (folder_ / "Local").string();
  ASSERT_EQ(_putenv_s("BRENNICK_JOURNAL", ""), 0);
  ASSERT_EQ(_putenv_s("LOCALAPPDATA", local.c_str()), 0);
  const JournalFile file = FindJournalFile();
  EXPECT_EQ(file.path, local + "\\Brennick Console Setup\\journal.jsonl");
  EXPECT_TRUE(file.makeFolder);
  std::string error;
  ASSERT_TRUE(AppendJournalLine(file, "{\"n\":1}\n", &error)) << error;
  EXPECT_EQ(Lines(file.path), std::vector<std::string>{"{\"n\":1}"});

  const std::string named = (folder_ / "shared" / "journal.jsonl").string();
  ASSERT_EQ(_putenv_s("BRENNICK_JOURNAL", named.c_str()), 0);
  EXPECT_EQ(FindJournalFile().path, named);
  EXPECT_FALSE(FindJournalFile().makeFolder);
  EXPECT_FALSE(AppendJournalLine(FindJournalFile(), "{}\n", &error))
      << "a named journal's folder is never made";
  EXPECT_EQ(error, "cannot be opened: No such file or directory");
  ASSERT_EQ(_putenv_s("BRENNICK_JOURNAL", ""), 0);
}

// Each writer's lines run on without a gap from the older file into the
// newer one, though the file is renamed while the others hold it open and
// wait for its lock; every line is whole.
TEST_F(JournalFileWindowsTest, RotationsWhileOthersWriteLoseNoLineOfTheNewestFiles) {
  const int writers = 2;
  const int linesEach = 100;
  const size_t limit = 16 * 1024;
  const JournalFile file = {(folder_ / "journal.jsonl").string(), false};
  std::vector<int> failures(writers, 0);
  std::vector<std::thread> threads;
  for (int writer = 0; writer < writers; ++writer)
    threads.emplace_back([&, writer] {
      for (int n = 0; n < linesEach; ++n) {
        const std::string line = "{\"writer\":" + std::to_string(writer) +
                                 ",\"n\":" + std::to_string(n) + ",\"pad\":\"" +
                                 std::string(500, 'x') + "\"}\n";
        std::string error;
        if (!AppendJournalLine(file, line, &error, limit)) {
          ++failures[static_cast<size_t>(writer)];
          ADD_FAILURE() << error;
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int writer = 0; writer < writers; ++writer) EXPECT_EQ(failures[writer], 0) << writer;

  ExpectEachWritersLinesWholeAndInOrder(file.path, limit, linesEach);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    ++files;
    EXPECT_EQ(entry.path().filename().string().rfind("journal.jsonl", 0), 0u);
  }
  EXPECT_EQ(files, 2u) << "the older rotations are gone";
}

}  // namespace
