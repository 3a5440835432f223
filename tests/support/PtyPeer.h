#pragma once
// The far end of the stand-in console's line, as a test or a benchmark drives
// it: the slave side of the pseudo-terminal, opened and put in raw mode as
// any serial program would, or a socket to a serial device server. Plain
// POSIX on purpose: one descriptor, no threads, no event loop, plain poll,
// so it is also the reference that the program's own serial path is
// measured against. Every wait has a limit, so a silent console fails a test
// instead of hanging it.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace test_peer {

using namespace std::chrono_literals;

// Long enough for a loaded machine; a passing test never waits this long.
constexpr std::chrono::milliseconds kPeerLimit = 5s;

// A serial line that ser2net serves as raw TCP on 127.0.0.1.
struct LocalTcpPort {
  int number;
};

class PtyPeer {
 public:
  explicit PtyPeer(const std::string& path);
  explicit PtyPeer(LocalTcpPort port);
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

  // Writes all of `bytes`; false when the line refused them or took none
  // before the limit.
  bool Write(const std::string& bytes);
  // Bytes up to and including the next carriage return.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit = kPeerLimit);
  // Exactly `count` bytes, or what arrived before the limit.
  std::string ReadBytes(std::size_t count, std::chrono::milliseconds limit = kPeerLimit);
  // Everything that arrives until the line stays quiet for `quiet`.
  std::string ReadUntilQuiet(std::chrono::milliseconds quiet);
  // True when the line drops (the console closed its end) within the limit.
  bool WaitForHangUp(std::chrono::milliseconds limit = kPeerLimit);
  // Takes lines until `lines` carriage returns have arrived, keeping none;
  // false when the limit passed first.
  bool DrainLines(std::size_t lines, std::chrono::milliseconds limit);

  // Sends "RM aaaa!" and returns the answer line.
  std::optional<std::string> Read(unsigned address);
  // Sends "RM aaaa!" and takes the reply by the same rule as the program's
  // port: the first byte may take a second, and the read ends once the line
  // has been quiet for 5 ms after its last byte. The value of the reply's
  // first four characters, or -1 when no reply came.
  int ReadRegister(unsigned address);

 private:
  // Waits for more bytes into buffer_; false at the deadline or a hang-up.
  bool Fill(std::chrono::steady_clock::time_point deadline);
  // Waits until the descriptor has `events`; the poll's revents, or 0 at
  // the deadline.
  short WaitFor(short events, std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  std::string error_;
  std::string buffer_;
};

}  // namespace test_peer
