// The bounded reader: a regular file is read whole up to its size limit;
// anything else is refused at once, saying why, and nothing waits on a FIFO.
#include "files/BoundedRead.h"

#include "tests/files/FileFixture.h"

namespace {

// One row of the table below: the path to read, and the refusal and exact wording it must bring.
struct Refused {
  std::string path;
  ReadRefusal refusal;
  std::string error;
};

}  // namespace

TEST_F(FileTest, ARegularFileIsReadWholeUpToItsLimit) {
  BoundedRead read = ReadBoundedFile(Write("a.conf", "studio1 COM1\n"));
  ASSERT_TRUE(read.Read()) << read.error;
  EXPECT_EQ(read.text, "studio1 COM1\n");
  read = ReadBoundedFile(Write("empty.conf", ""));
  ASSERT_TRUE(read.Read()) << read.error;
  EXPECT_EQ(read.text, "");
  // A file of exactly the limit must still be accepted; the next test adds one byte and expects a
  // refusal.
  read = ReadBoundedFile(Write("full.conf", std::string(LargestSmallFile, '#')));
  ASSERT_TRUE(read.Read()) << read.error;
  EXPECT_EQ(read.text.size(), LargestSmallFile);
  read = ReadBoundedFile(Write("small.conf", std::string(100, '#')), 100);
  EXPECT_TRUE(read.Read()) << "exactly the limit: " << read.error;
}

TEST_F(FileTest, WhatIsNoRegularFileOfBoundedSizeIsRefused) {
  const std::string target = Write("elsewhere.conf", "ch1=line\n");
  // Write, Fifo and Link make their entries while the table is being filled, so everything is in
  // place before the first read. The last row goes through a regular file as if it were a folder,
  // which must be told apart from a file that is merely missing.
  const Refused refused[] = {
      {Write("big.conf", std::string(LargestSmallFile + 1, '#')), ReadRefusal::TooLarge,
       "larger than 1 MiB"},
      {Path("missing.conf"), ReadRefusal::Missing, "No such file or directory"},
      {folder_, ReadRefusal::NotRegularFile, "not a regular file"},
      {"/dev/null", ReadRefusal::NotRegularFile, "not a regular file"},
      {Fifo("settings.fifo"), ReadRefusal::NotRegularFile, "not a regular file"},
      {Link("link.conf", target), ReadRefusal::SymbolicLink,
       "it is a symbolic link, which is not followed"},
      {Path("elsewhere.conf/below"), ReadRefusal::SystemError, "Not a directory"},
  };
  for (const Refused& r : refused) {
    const BoundedRead read = ReadBoundedFile(r.path);
    EXPECT_FALSE(read.Read()) << r.path;
    EXPECT_EQ(read.refusal, r.refusal) << r.path;
    EXPECT_EQ(read.error, r.error) << r.path;
    // A refused read must hand over no partial text, even for the file that is only one byte too
    // large.
    EXPECT_EQ(read.text, "") << r.path;
  }
  // The wording follows the limit in force: the default is named in MiB, a limit of 100 in bytes.
  const BoundedRead small = ReadBoundedFile(Write("101.conf", std::string(101, '#')), 100);
  EXPECT_EQ(small.refusal, ReadRefusal::TooLarge);
  EXPECT_EQ(small.error, "larger than 100 bytes");
}
