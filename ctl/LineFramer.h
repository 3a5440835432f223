// Cuts what the console sends into lines, as the window's receive thread
// does: a carriage return ends a line, line feeds are dropped, and a line
// that grows to 1023 characters is cut there.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class LineFramer {
 public:
  static constexpr size_t LongestLine = 1023;

  void Add(const char* bytes, size_t count);
  bool HasLine() const { return !lines_.empty(); }
  // The oldest complete line. Only after HasLine() answered true.
  std::string TakeLine();
  // Forgets the complete lines and the line not yet ended.
  void Clear();

 private:
  std::deque<std::string> lines_;
  std::string partial_;
};
