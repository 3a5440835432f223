// A serial port server on 127.0.0.1 that misbehaves on purpose, one way per
// server: it floods, asks for compression, repeats a request for ever, stops
// reading, or answers the line settings too late. Apart from its misdeed it
// speaks Telnet with Com Port Control (RFC 2217) well enough for a port to
// open on it. It serves one connection at a time; a new one replaces the
// old. It never outlives its object.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace test_peer {

enum class Misdeed {
  // Sends data from the first moment, without end or up to a given size,
  // and never answers.
  kFloodDuringNegotiation,
  // Sends Telnet commands that carry nothing (IAC NOP) without end, and
  // never answers: no data, no answer to send, only the time runs out.
  kCommandFlood,
  // Opens with IAC SB COMPRESS2 IAC SE and a compressed stream that would
  // inflate to hundreds of megabytes.
  kCompressionRequest,
  // Takes Com Port Control, then sends IAC DO for an option nobody offered,
  // again and again, and reads nothing more.
  kRepeatedDo,
  // Takes Com Port Control, then reads nothing more and sends nothing.
  kStopsReading,
  // Takes Com Port Control and answers questions at once, but answers a
  // change of the line settings only after `kLateAnswer`.
  kLateLineSettings,
};

const char* MisdeedName(Misdeed misdeed);

class HostileServer {
 public:
  // How late kLateLineSettings answers: well past the 2 s a port waits.
  static constexpr std::chrono::milliseconds kLateAnswer{4000};

  // flood_bytes: how much kFloodDuringNegotiation sends; 0 for no end.
  explicit HostileServer(Misdeed misdeed, size_t flood_bytes = 0);
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  // Its port, or 0 when it could not be set up.
  int Port() const { return port_; }
  // "rfc2217:127.0.0.1:PORT"
  std::string PortName() const;
  // Connections accepted so far.
  int Connections() const { return connections_.load(); }

 private:
  void Serve();

  const Misdeed misdeed_;
  const size_t flood_bytes_;
  std::string bomb_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace test_peer
