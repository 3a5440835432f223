// A network port under the console line on Windows: a socket, which takes
// the line's reads, writes and cancels as a serial port does. Its server
// keeps the line settings.
#pragma once

#include "line/LinePort.h"
#include "ports/NetworkPortName.h"

class NetworkLinePort : public LinePort {
 public:
  // Connects to the server of `name`; nothing when it fails, with `error`
  // the whole line ("studio3.example:4001: connection refused") and `cause`
  // the cause alone.
  static std::unique_ptr<LinePort> Open(const ports::NetworkPortName& name, std::string* error,
                                        std::string* cause);
  ~NetworkLinePort() override;

  bool BytesHeld(DWORD* count) override;
  bool DropHeld() override;

 private:
  explicit NetworkLinePort(HANDLE socket) : LinePort(socket) {}
};
