// The port setting file on its own: what each content reads as, and the
// exact bytes written.
#include "app/PortSettingFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class PortSettingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brennick-cfg-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    file = (folder / "tesk.cfg").string();
  }
  void TearDown() override {
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove_all(folder);
  }
  void Put(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  std::string Bytes() const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path folder;
  std::string file;
};

TEST_F(PortSettingFileTest, WhatEachContentReadsAs) {
  struct Case {
    std::string content;
    int index;
  } cases[] = {
      {"0\r\n", 0},
      {"1\r\n", 1},
      {"2\r\n", 2},
      {"3\r\n", 3},
      {"3", 3},       // the digit alone, no line end
      {"12\r\n", 1},  // only the first character counts
      {"2 and text\r\n", 2},
      {"2\n", 2},      // a line feed alone ends the line too
      {"", 0},         // empty: as if missing
      {"\r\n", 0},     // an empty first line
      {"\n3\r\n", 0},  // only the first line is looked at
      {"7\r\n", 0},    // no such port
      {"4", 0},
      {"/", 0},       // the code just below "0"
      {" 1\r\n", 0},  // a leading blank
      {"x", 0},
      {std::string("\0"
                   "2",
                   2),
       0},
      {"\xff\xfe\x80\x01", 0},    // binary junk
      {std::string(40, '1'), 1},  // a long first line: its first character
  };
  for (const Case& c : cases) {
    Put(c.content);
    EXPECT_EQ(PortIndexFromFile(file.c_str()), c.index) << testing::PrintToString(c.content);
  }
}

TEST_F(PortSettingFileTest, MissingFileReadsAsCom1) {
  EXPECT_EQ(PortIndexFromFile(file.c_str()), 0);
  EXPECT_EQ(PortIndexFromFile((folder / "no-such-folder" / "tesk.cfg").c_str()), 0);
  // A folder in the file's place cannot be read as one.
  fs::create_directory(file);
  EXPECT_EQ(PortIndexFromFile(file.c_str()), 0);
}

TEST_F(PortSettingFileTest, WritesTheDigitCarriageReturnLineFeed) {
  for (int index = 0; index <= 3; ++index) {
    WritePortSettingFile(file.c_str(), index);
    EXPECT_EQ(Bytes(), std::string(1, static_cast<char>('0' + index)) + "\r\n");
    EXPECT_EQ(PortIndexFromFile(file.c_str()), index) << "reads back";
  }
}

TEST_F(PortSettingFileTest, WritingReplacesALongerFile) {
  Put("3 with a long tail of text\r\nand a second line\r\n");
  WritePortSettingFile(file.c_str(), 1);
  EXPECT_EQ(Bytes(), "1\r\n");
}

TEST_F(PortSettingFileTest, AFileThatCannotBeWrittenIsLeftAlone) {
  // A folder that does not exist.
  std::string nowhere = (folder / "no-such-folder" / "tesk.cfg").string();
  WritePortSettingFile(nowhere.c_str(), 2);
  EXPECT_FALSE(fs::exists(nowhere));

  // A folder in the file's place.
  fs::create_directory(file);
  WritePortSettingFile(file.c_str(), 2);
  EXPECT_TRUE(fs::is_directory(file));
  fs::remove(file);

  // A folder that may not be written; the superuser may write it anyway, so
  // this part only counts for others.
  Put("1\r\n");
  fs::permissions(file, fs::perms::owner_read);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  WritePortSettingFile(file.c_str(), 3);
  if (geteuid() != 0) {
    EXPECT_EQ(Bytes(), "1\r\n");
  }
}

}  // namespace
