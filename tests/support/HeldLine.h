// A pseudo-terminal whose far end the test holds and reads only when it
// chooses: a line that takes bytes until its buffer is full and then none,
// until the test takes what arrived; or a line the test drops.
#pragma once

#include <chrono>
#include <string>

class HeldLine {
 public:
  HeldLine();
  ~HeldLine();
  HeldLine(const HeldLine&) = delete;
  HeldLine& operator=(const HeldLine&) = delete;

  // The slave device, for the port map; empty when none could be made.
  const std::string& Path() const { return path_; }
  // Takes what has arrived, waiting at most `wait` for the first byte.
  std::string Take(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // Closes the far end: the line drops, and writes to it fail.
  void Drop();

 private:
  int master_ = -1;
  std::string path_;
};
