// The real ser2net, serving a device (the stand-in console's pseudo-terminal)
// on 127.0.0.1, as a serial device server serves a console's line. Tests
// start it and stop it; it never outlives its object.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test_peer {

struct Ser2NetOptions {
  std::string device;             // the serial device to serve
  bool rfc2217 = false;           // Telnet with Com Port Control, else raw TCP
  bool com_port_control = true;   // false: plain Telnet, which refuses Com Port Control
  std::string line = "38400n81";  // the line settings ser2net opens the device with
};

class Ser2Net {
 public:
  explicit Ser2Net(Ser2NetOptions line);
  // Several lines, each on a port of its own, in one ser2net.
  explicit Ser2Net(std::vector<Ser2NetOptions> lines);
  ~Ser2Net();
  Ser2Net(const Ser2Net&) = delete;
  Ser2Net& operator=(const Ser2Net&) = delete;

  // Starts ser2net and waits until it listens. The first start picks free
  // ports; a start after Stop() serves the same ports again.
  bool Start(std::string* error);
  // Ends ser2net and every connection it holds.
  void Stop();
  bool IsRunning() const { return pid_ > 0; }

  int Port(size_t line = 0) const { return ports_[line]; }
  // The name the program opens: "tcp:127.0.0.1:PORT" or "rfc2217:127.0.0.1:PORT".
  std::string PortName(size_t line = 0) const;
  // What ser2net said, for the failure message of a test.
  std::string Output() const;

 private:
  bool WriteConfig(std::string* error);

  bool AllListening() const;

  std::vector<Ser2NetOptions> lines_;
  std::vector<int> ports_;
  std::string directory_;
  pid_t pid_ = -1;
};

// A free TCP port on 127.0.0.1 at the time of asking.
int FreeLocalPort();

// Whether something listens on the TCP port of 127.0.0.1.
bool IsListening(int port);

}  // namespace test_peer
