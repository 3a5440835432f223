// The far end of a test line: the master side of a pseudo-terminal, whose
// slave side a test maps to a COM port.
#pragma once

#include <termios.h>

#include <string>

namespace win32_test {

// Long enough that only a hang reaches it; never a measure of speed.
const int kHangLimitMs = 5000;

class FarEnd {
 public:
  FarEnd();
  ~FarEnd();
  FarEnd(const FarEnd&) = delete;
  FarEnd& operator=(const FarEnd&) = delete;

  bool IsOpen() const { return master_ >= 0; }
  // The slave device, the path a port maps to.
  const std::string& DevicePath() const { return device_path_; }

  // Sends every byte; false when the line refused them.
  bool Send(const std::string& bytes);
  // Receives exactly count bytes, or what came before kHangLimitMs passed.
  std::string Receive(size_t count);
  // Puts the line into raw mode before anyone opens it, as a console's line
  // passes every byte.
  bool MakeRaw();
  // The line's settings as the master side sees them.
  bool ReadSettings(termios* settings) const;
  // The far end goes away: the master closes, as when the console is
  // unplugged.
  void Vanish();

 private:
  int master_ = -1;
  std::string device_path_;
};

// Another program that holds the device the way a serial program does, with
// an exclusive flock(). Returns the descriptor, or -1.
int HoldLikeAnotherProgram(const std::string& device_path);
void ReleaseHold(int fd);

// Whether the terminal at device_path is marked for exclusive use
// (TIOCEXCL). Looks through a descriptor of its own.
bool IsMarkedExclusive(const std::string& device_path);

// A regular file in the temporary directory, removed on destruction.
class TempFile {
 public:
  TempFile();
  ~TempFile();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Sets all four BRENNICK_COMn, so no test ever reaches the machine's own
// /dev/ttyS*.
void MapPorts(const std::string& com1, const std::string& com2, const std::string& com3,
              const std::string& com4);

// A device path that does not exist.
const char* const kMissingDevice = "/nonexistent-brennick-test/ttyUSB9";

}  // namespace win32_test
