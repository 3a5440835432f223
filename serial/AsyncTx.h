// The overlapped writer: to its caller a write is a plain blocking call.
#pragma once

#include "platform/win32/win32.h"

class AsyncTx {
 public:
  explicit AsyncTx(HANDLE port);
  ~AsyncTx();
  AsyncTx(const AsyncTx&) = delete;
  AsyncTx& operator=(const AsyncTx&) = delete;

  // Writes the characters of the text, without its NUL. A failure is
  // reported as one memo line; the caller learns nothing of it.
  void Write(const char* text);

 private:
  HANDLE IoEvent;
  HANDLE Port;
  OVERLAPPED Overlapped;
};
