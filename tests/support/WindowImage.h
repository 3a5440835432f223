// The pixels of one window, captured with import as a PPM image.
#pragma once

#include <string>
#include <vector>

class WindowImage {
 public:
  bool Capture(const std::string& display, const std::string& window);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The window's face colour, the grey of buttons and panels.
  bool IsFaceColour(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<unsigned char> rgb_;
};
