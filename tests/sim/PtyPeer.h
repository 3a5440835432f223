#pragma once
// The far end of the stand-in console's line, as a test drives it: the slave
// side of the pseudo-terminal, opened and put in raw mode as any serial
// program would. Every wait has a limit, so a silent console fails a test
// instead of hanging it.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace simtest {

using namespace std::chrono_literals;

// Long enough for a loaded machine; a passing test never waits this long.
constexpr std::chrono::milliseconds kLimit = 5s;

class PtyPeer {
 public:
  explicit PtyPeer(const std::string& path);
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  bool is_open() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

  bool Write(const std::string& bytes);
  // Bytes up to and including the next carriage return.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit = kLimit);
  // Exactly `count` bytes, or what arrived before the limit.
  std::string ReadBytes(std::size_t count, std::chrono::milliseconds limit = kLimit);
  // Everything that arrives until the line stays quiet for `quiet`.
  std::string ReadUntilQuiet(std::chrono::milliseconds quiet);
  // True when the line drops (the console closed its end) within the limit.
  bool WaitForHangUp(std::chrono::milliseconds limit = kLimit);

  // Sends "RM aaaa!" and returns the answer line.
  std::optional<std::string> Read(unsigned address);

 private:
  // Waits for more bytes into buffer_; false at the limit or a hang-up.
  bool Fill(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  std::string error_;
  std::string buffer_;
};

}  // namespace simtest
