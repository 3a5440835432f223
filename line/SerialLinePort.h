// A serial port under the console line, on the Windows serial calls.
#pragma once

#include "line/LinePort.h"

class SerialLinePort : public LinePort {
 public:
  // Opens and sets up the port as OpenLinePort says.
  static std::unique_ptr<LinePort> Open(const std::string& port, std::string* error,
                                        std::string* cause);
  ~SerialLinePort() override;

  bool BytesHeld(DWORD* count) override;
  bool DropHeld() override;

 private:
  explicit SerialLinePort(HANDLE handle) : LinePort(handle) {}
};
