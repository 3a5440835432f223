// The journal's queue: lines are written in order by its thread, a lock
// that another program holds delays them and loses none, and a journal that
// cannot be written is told once.
#include "journal/JournalQueue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class JournalQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brennick-queue-XXXXXX").string();
    // The name is filled in within the string's own buffer, so folder_ must be set after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string Path(const std::string& name = "journal.jsonl") const {
    return (folder_ / name).string();
  }
  static Lines LinesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // What the queue told, on its own thread.
  JournalQueue::Failed Teller() {
    // The callback holds a pointer to the fixture. Each test's queue is a local of the test body,
    // so it is gone before the fixture is.
    return [this](const std::string& path, const std::string& error) {
      std::lock_guard<std::mutex> lock(mutex_);
      told_.push_back(path + " " + error);
    };
  }
  Lines Told() {
    // The queue's thread may be adding a message at this moment, so the list is copied under the
    // lock.
    std::lock_guard<std::mutex> lock(mutex_);
    return told_;
  }

  fs::path folder_;
  std::mutex mutex_;
  Lines told_;
};

}  // namespace

TEST_F(JournalQueueTest, LinesWaitForAHeldLockAndAreWrittenInOrderOnceItGoes) {
  const std::string path = Path();
  const int held = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(held, 0);
  // flock belongs to the open file and not to the process, so the queue's own open of the journal
  // is kept out just as another program's would be.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  JournalQueue queue(Teller());
  Lines written;
  for (int n = 1; n <= 5; ++n) {
    written.push_back("{\"line\":" + std::to_string(n) + "}");
    // Append must return although the lock is held: this same thread releases it further down.
    queue.Append({path, false}, written.back() + "\n");
  }
  // False means that the time ran out with lines still waiting.
  EXPECT_FALSE(queue.Flush(600ms)) << "the lines wait for the lock";
  EXPECT_EQ(LinesOf(path), Lines{});
  // Closing the one descriptor of this open file also drops its lock.
  close(held);
  ASSERT_TRUE(queue.Flush(10s));
  EXPECT_EQ(LinesOf(path), written);
  // Five lines waited, yet the lock is told once.
  EXPECT_EQ(Told(), Lines{path + " stays locked by another program"});
}

TEST_F(JournalQueueTest, AJournalThatCannotBeWrittenIsToldOnceAndHoldsNothingBack) {
  const std::string path = Path("missing-folder/journal.jsonl");
  JournalQueue queue(Teller());
  for (int n = 1; n <= 3; ++n) queue.Append({path, false}, "{}\n");
  // True means that nothing is waiting any more, not that the lines were written.
  ASSERT_TRUE(queue.Flush(10s)) << "lines that cannot be written are given up";
  EXPECT_EQ(Told(), Lines{path + " cannot be opened: No such file or directory"});
  EXPECT_FALSE(fs::exists(path));
}
