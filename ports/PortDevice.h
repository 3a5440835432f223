// What a port reads from and writes to underneath: a terminal device, or a
// connection to a serial port that a server offers over the network.
#pragma once

#include "platform/win32_types/Win32Types.h"

namespace ports {

// The far end has gone: the other side of a pseudo-terminal closed, the
// device hung up, or the connection to the server dropped.
const DWORD kGoneError = ERROR_DEVICE_NOT_CONNECTED;

// A port's worker calls these with the port's lock held, and never blocks in
// them: the worker waits in poll() on Descriptor() instead.
class PortDevice {
 public:
  virtual ~PortDevice() = default;

  // What the worker waits on for the device.
  virtual int Descriptor() const = 0;
  // Poll events the device wants for itself, whatever requests are
  // outstanding: POLLOUT while bytes of its own wait to go out.
  virtual short OwnEvents() const { return 0; }

  // Moves what has arrived into buffer: ERROR_SUCCESS with *got bytes (0 when
  // nothing is there now), ERROR_HANDLE_EOF at the end of a plain file,
  // kGoneError once the far end has gone, or the code of another failure.
  virtual DWORD Read(BYTE* buffer, DWORD length, DWORD* got) = 0;
  // Takes as much of data as the device can take now: ERROR_SUCCESS with
  // *put bytes (0 when there is no room), kGoneError, or another code.
  virtual DWORD Write(const BYTE* data, DWORD length, DWORD* put) = 0;
  // Sends on what the device holds back of its own; nothing for a terminal.
  virtual DWORD Flush() { return ERROR_SUCCESS; }
  // Drops what has arrived and not been read, up to kDiscardLimit bytes: a
  // far end that sends without a pause must not hold the caller. A failure
  // is left for the next read to find.
  virtual void DiscardInput() {
    BYTE dropped[1024];
    DWORD got = 0;
    for (DWORD dropped_in_all = 0; dropped_in_all < kDiscardLimit; dropped_in_all += got) {
      if (Read(dropped, sizeof dropped, &got) != ERROR_SUCCESS || got == 0) return;
    }
  }
  static constexpr DWORD kDiscardLimit = 64 * 1024;

  virtual DWORD GetState(DCB* dcb) = 0;
  virtual DWORD SetState(const DCB& dcb) = 0;
  // Communication devices have time-outs; a plain file has none.
  virtual bool HasTimeouts() const = 0;
};

}  // namespace ports
