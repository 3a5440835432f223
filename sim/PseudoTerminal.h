#pragma once
// The console's end of the line: the master side of a fresh pseudo-terminal.
//
// Both sides are put in raw mode at open, so a terminal program on the slave
// passes every byte unchanged. The console also keeps a descriptor of the
// slave open itself: with no slave open the master reports hang-up and read
// errors, which would look like a dead line before the program ever opened
// it. Closing both is what makes the far side see the line drop.

#include <string>

namespace sim {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Opens a new pseudo-terminal; the master is non-blocking.
  bool Open(std::string* error);
  void Close();

  bool is_open() const { return master_ >= 0; }
  int master() const { return master_; }
  const std::string& slave_path() const { return slave_path_; }

 private:
  int master_ = -1;
  int held_slave_ = -1;
  std::string slave_path_;
};

// Makes `link` a symbolic link to `target`, replacing an older symbolic link
// there in one step. Refuses to replace anything that is not a symbolic link.
bool PointLink(const std::string& link, const std::string& target, std::string* error);

// Removes `link` if it is a symbolic link that still points to `target`.
void RemoveLinkTo(const std::string& link, const std::string& target);

}  // namespace sim
