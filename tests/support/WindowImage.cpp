/*
 * Captures a window by running import, parses the binary PPM it prints, and keeps the pixels as
 * packed RGB rows for colour checks. Pixels are meaningful only after Capture has returned true.
 */
#include "tests/support/WindowImage.h"

#include <sstream>

#include "tests/support/ChildProcess.h"

namespace {

using namespace std::chrono_literals;

// Skips blanks and "#" comments between the fields of a PPM header.
void SkipSpace(std::istringstream& in) {
  while (in) {
    int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      in.get();
    } else {
      return;
    }
  }
}

}  // namespace

bool WindowImage::Capture(const std::string& display, const std::string& window) {
  ToolResult shot = RunTool(
      {"/usr/bin/import", "-display", display, "-window", window, "-depth", "8", "ppm:-"}, {}, 20s);
  if (!shot.finished || shot.code != 0) return false;
  std::istringstream in(shot.output);
  std::string magic;
  in >> magic;
  if (magic != "P6") return false;
  int maxValue = 0;
  SkipSpace(in);
  in >> width_;
  SkipSpace(in);
  in >> height_;
  SkipSpace(in);
  in >> maxValue;
  // Exactly one byte is skipped, since the first pixel bytes may themselves look like blanks.
  in.get();  // the one blank after the header
  // A maximum of 255 means one byte per colour sample, which the size computed below relies on.
  if (!in || maxValue != 255 || width_ <= 0 || height_ <= 0) return false;
  const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3;
  const size_t start = static_cast<size_t>(in.tellg());
  if (shot.output.size() < start + size) return false;
  rgb_.assign(shot.output.begin() + static_cast<long>(start),
              shot.output.begin() + static_cast<long>(start + size));
  return true;
}

bool WindowImage::IsFaceColour(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  // Three bytes per pixel, row by row: in an image 100 wide, pixel (5, 2) starts at (2 * 100 + 5)
  // * 3 = 615.
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  return rgb_[at] == 0xD4 && rgb_[at + 1] == 0xD0 && rgb_[at + 2] == 0xC8;
}
