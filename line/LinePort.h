// The port under the console line: the handle that its reads and writes,
// waits and cancels go to, and the few calls in which the kinds of port
// differ. A serial port takes the Windows serial calls. On Windows a network
// port is a socket, which takes reads, writes and cancels as a port does but
// none of the serial calls; the stand-in's CreateFileA opens a network port
// as a serial port.
#pragma once

#include <memory>
#include <string>

#include "platform/WindowsCalls.h"

class LinePort {
 public:
  virtual ~LinePort() = default;
  LinePort(const LinePort&) = delete;
  LinePort& operator=(const LinePort&) = delete;

  // For overlapped reads and writes; the port owns it.
  HANDLE Handle() const { return handle_; }
  // How many bytes have come and are not read yet. False when the port
  // failed.
  virtual bool BytesHeld(DWORD* count) = 0;
  // Forgets what has come and is not read yet. False when the port failed.
  virtual bool DropHeld() = 0;

 protected:
  explicit LinePort(HANDLE handle) : handle_(handle) {}
  const HANDLE handle_;
};

// Opens `port` (a COM name, a device name or a network port's name) for the
// console and sets it up: 38400 baud, 8N1, DTR and RTS off on a serial port,
// and the write limit. Nothing when it fails, with `error` the whole line
// ("COM1 (/dev/ttyUSB0): held by another program") and `cause` the cause
// alone.
std::unique_ptr<LinePort> OpenLinePort(const std::string& port, std::string* error,
                                       std::string* cause);
