// The real ser2net, serving a device (the stand-in console's pseudo-terminal)
// on 127.0.0.1, as a serial device server serves a console's line. Tests
// start it and stop it; it never outlives its object.
#pragma once

#include <string>
#include <sys/types.h>

namespace test_peer {

struct Ser2NetOptions {
  std::string device;              // the serial device to serve
  bool rfc2217 = false;            // Telnet with Com Port Control, else raw TCP
  std::string line = "38400n81";   // the line settings ser2net opens the device with
};

class Ser2Net {
 public:
  explicit Ser2Net(Ser2NetOptions options);
  ~Ser2Net();
  Ser2Net(const Ser2Net&) = delete;
  Ser2Net& operator=(const Ser2Net&) = delete;

  // Starts ser2net and waits until it listens. The first start picks a free
  // port; a start after Stop() serves the same port again.
  bool Start(std::string* error);
  // Ends ser2net and every connection it holds.
  void Stop();
  bool IsRunning() const { return pid_ > 0; }

  int Port() const { return port_; }
  // The name the program opens: "tcp:127.0.0.1:PORT" or "rfc2217:127.0.0.1:PORT".
  std::string PortName() const;
  // What ser2net said, for the failure message of a test.
  std::string Output() const;

 private:
  bool WriteConfig(std::string* error);

  Ser2NetOptions options_;
  std::string directory_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// A free TCP port on 127.0.0.1 at the time of asking.
int FreeLocalPort();

// Whether something listens on the TCP port of 127.0.0.1.
bool IsListening(int port);

}  // namespace test_peer
