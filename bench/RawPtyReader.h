// The reference that the program's own serial path is measured against: the
// least a serial program can do on the same pseudo-terminal. One descriptor
// in raw mode, no threads, no event loop, plain poll.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// A serial line that ser2net serves as raw TCP on 127.0.0.1.
struct LocalTcpPort {
  int number;
};

class RawPtyReader {
 public:
  explicit RawPtyReader(const std::string& path);
  // The same reader on a socket: the least a program can do with a line
  // served over the network.
  explicit RawPtyReader(LocalTcpPort port);
  ~RawPtyReader();
  RawPtyReader(const RawPtyReader&) = delete;
  RawPtyReader& operator=(const RawPtyReader&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

  // Sends "RM aaaa!" and takes the reply by the same rule as the program's
  // port: a read ends once the line has been quiet for 5 ms after its last
  // byte. The value of the reply's first four characters, or -1 when no
  // reply came within a second.
  int ReadRegister(unsigned address);
  // Reads until `lines` carriage returns have arrived; false when the limit
  // passed first.
  bool ReadLines(std::size_t lines, std::chrono::milliseconds limit);
  // Writes all of `bytes`; false when the line took none for a second.
  bool WriteAll(const std::string& bytes);

 private:
  int fd_ = -1;
  std::string error_;
};
