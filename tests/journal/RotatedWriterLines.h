// What writers taking turns at a journal that rotated meanwhile must have
// left in its two newest files, on every platform: only whole lines, and
// each writer's lines running on without a gap from the older file into the
// newer one, up to its last. Each line is
// {"writer":W,"n":N,"pad":"<500 x>"}.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

inline std::vector<std::string> LinesOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline void ExpectEachWritersLinesWholeAndInOrder(const std::string& path, size_t limit,
                                                  int linesEach) {
  std::map<int, std::vector<int>> seen;
  size_t total = 0;
  for (const char* suffix : {".1", ""}) {
    EXPECT_LE(std::filesystem::file_size(path + suffix), limit);
    for (const std::string& line : LinesOfFile(path + suffix)) {
      int writer = -1, n = -1;
      ASSERT_EQ(std::sscanf(line.c_str(), "{\"writer\":%d,\"n\":%d,", &writer, &n), 2) << line;
      ASSERT_EQ(line.size(), line.find("\"pad\":\"") + 7 + 500 + 2) << "a whole line";
      seen[writer].push_back(n);
      ++total;
    }
  }
  EXPECT_GT(total, limit / 520);
  for (auto& [writer, numbers] : seen) {
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.back(), linesEach - 1) << writer;
    for (size_t i = 1; i < numbers.size(); ++i)
      EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << "writer " << writer;
  }
}
