/*
 * Blocks the calling thread for at least the given milliseconds.
 */
#include <chrono>
#include <thread>

#include "platform/win32_posix/win32.h"

void Sleep(DWORD dwMilliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
