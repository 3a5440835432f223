#include "platform/win32_posix/CommPort.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/win32_posix/Errors.h"
#include "ports/ErrnoCodes.h"

namespace win32 {

DWORD ComPort::Start(std::unique_ptr<ports::PortDevice> device, std::shared_ptr<ComPort>* port) {
  int wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd < 0) return ports::ErrorFromErrno(errno);  // the device closes as it goes

  std::shared_ptr<ComPort> opened(new ComPort(std::move(device), wake_fd));
  try {
    opened->worker_ = std::thread(&ComPort::WorkerLoop, opened.get());
  } catch (const std::system_error&) {
    return ERROR_NOT_ENOUGH_MEMORY;  // the port closes as `opened` goes
  }
  *port = std::move(opened);
  return ERROR_SUCCESS;
}

ComPort::ComPort(std::unique_ptr<ports::PortDevice> device, int wake_fd)
    : device_(std::move(device)), wake_fd_(wake_fd) {}

ComPort::~ComPort() { Close(); }

void ComPort::OnHandleClosed() { Close(); }

// Ends the outstanding I/O first, so that its waiters wake and the worker
// lets go of the callers' buffers; then waits for the worker to leave the
// device before the device goes.
void ComPort::Close() {
  {
    CallerLock lock(this);
    if (closing_) return;
    closing_ = true;
    AbortAllLocked(ERROR_OPERATION_ABORTED);
  }
  Wake();
  if (worker_.joinable()) worker_.join();
  close(wake_fd_);
  device_.reset();
}

// The worker waits for callers_waiting_ to fall to 0 and may already wait
// when this caller gets the lock: it is told at once, and takes the lock as
// soon as this caller lets go of it, by unlocking or by waiting for a
// request (Result).
ComPort::CallerLock::CallerLock(ComPort* port) : port_(port) {
  ++port_->callers_waiting_;
  lock_ = std::unique_lock<std::mutex>(port_->mutex_);
  if (--port_->callers_waiting_ == 0) port_->callers_done_.notify_all();
}

void ComPort::Wake() {
  uint64_t one = 1;
  // The counter cannot overflow in practice; a full counter still wakes.
  ssize_t written = write(wake_fd_, &one, sizeof one);
  (void)written;
}

}  // namespace win32
