// The main thread's wake pipe. A byte written from any thread makes the
// event loop return from its wait, so HandleMessage sleeps without spinning
// and still serves Synchronize calls and close signals at once.
#include "platform/vcl/WakePipe.h"

#include <unistd.h>

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include "platform/vcl/CloseSignals.h"
#include "platform/vcl/MainThreadQueue.h"

namespace {

std::atomic<int> writeEnd{-1};
int readEnd = -1;

void DrainAndServe() {
  unsigned char bytes[64];
  ssize_t n = read(readEnd, bytes, sizeof bytes);
  for (ssize_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) HandleCloseSignal(bytes[i]);
  }
  MainThreadQueue::Instance().Serve();
}

}  // namespace

void OpenWakePipe() {
  if (readEnd >= 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  readEnd = fds[0];
  writeEnd.store(fds[1], std::memory_order_release);
  // Lives as long as the application: Synchronize may be called until exit.
  auto* notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { DrainAndServe(); });
}

void WakeMainThread(unsigned char reason) {
  int fd = writeEnd.load(std::memory_order_acquire);
  if (fd < 0) return;
  int savedErrno = errno;
  ssize_t written;
  do {
    written = write(fd, &reason, 1);
  } while (written < 0 && errno == EINTR);
  errno = savedErrno;
}
