// Opening a log: a regular file is appended to or begun afresh; a symbolic
// link is never followed, a FIFO without a reader never waited on, and only
// a log that may be a device or a pipe takes one.
#include "files/LogFile.h"

#include <fcntl.h>

#include "tests/files/FileFixture.h"

namespace {

// A short write counts as a failure, so a true result means the whole text was taken.
bool WriteText(int fd, const std::string& text) {
  return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

}  // namespace

// The empty rules append to what is there, while {true, false} empties the file first and makes
// one that does not exist yet.
TEST_F(FileTest, ALogIsAppendedToOrBegunAfresh) {
  const std::string path = Write("console.log", "earlier\n");
  std::string error;
  int fd = OpenLogFile(path, {}, &error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_TRUE(WriteText(fd, "later\n"));
  close(fd);
  EXPECT_EQ(Read(path), "earlier\nlater\n");

  fd = OpenLogFile(path, {true, false}, &error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_TRUE(WriteText(fd, "fresh\n"));
  close(fd);
  EXPECT_EQ(Read(path), "fresh\n");

  fd = OpenLogFile(Path("new.log"), {true, false}, &error);
  ASSERT_GE(fd, 0) << error;
  close(fd);
  EXPECT_EQ(Read(Path("new.log")), "");
}

// No row may leave anything opened. The FIFO has no reader, and an open for writing that waited
// for one would hang the test; it is refused even under the rules that let the next test write to
// a FIFO.
TEST_F(FileTest, ALogIsNeverWrittenThroughALinkNorWaitedFor) {
  const std::string target = Write("elsewhere.txt", "kept\n");
  struct Case {
    std::string path;
    LogFileRules rules;
    std::string error;
  } cases[] = {
      {Link("link.log", target), {}, "it is a symbolic link, which is not followed"},
      {Link("link2.log", target), {true, false}, "it is a symbolic link, which is not followed"},
      {Fifo("nobody.fifo"), {true, false}, "not a regular file"},
      {"/dev/null", {}, "not a regular file"},
      {folder_, {true, false}, "Is a directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    const int fd = OpenLogFile(c.path, c.rules, &error);
    EXPECT_EQ(fd, -1) << c.path;
    // Reached only when the expectation above has failed; it keeps the descriptor from leaking
    // into the remaining rows.
    if (fd >= 0) close(fd);
    EXPECT_EQ(error, c.error) << c.path;
  }
  // The second link was tried with the rules that empty a file, so following it would show here as
  // lost text.
  EXPECT_EQ(Read(target), "kept\n") << "the link's target is neither emptied nor written";
}

TEST_F(FileTest, ALogThatMayBeADeviceOrAPipeTakesOne) {
  std::string error;
  int fd = OpenLogFile("/dev/null", {true, false}, &error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_TRUE(WriteText(fd, "gone\n"));
  close(fd);

  const std::string fifo = Fifo("viewer.fifo");
  // The reader must be there before the log is opened, as that is what lets the FIFO be taken.
  // O_NONBLOCK lets this open return although nobody writes yet.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  fd = OpenLogFile(fifo, {true, false}, &error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_TRUE(WriteText(fd, "seen\n"));
  char got[16] = {};
  // "seen\n" is five bytes; the zero-filled buffer of 16 leaves the text terminated for the
  // comparison that follows.
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  EXPECT_EQ(std::string(got), "seen\n");
  close(fd);
  close(reader);
}
