// The worker thread of a port: waits for the device, a deadline or a wake-up,
// and carries the outstanding requests forward.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/win32_posix/CommPort.h"

namespace win32 {

void ComPort::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  bool hung_up = false;
  while (!closing_) {
    Clock::time_point now = Clock::now();
    PumpLocked(now);
    // A hung-up device keeps reporting POLLHUP: fail what is outstanding
    // rather than poll it again and again.
    if (hung_up && gone_error_ == ERROR_SUCCESS) {
      gone_error_ = ERROR_DEVICE_NOT_CONNECTED;
      PumpLocked(now);
    }
    short events = WantedEventsLocked();
    std::optional<Clock::time_point> deadline = NextDeadlineLocked();
    lock.unlock();
    hung_up = WaitForDevice(events, deadline);
    lock.lock();
    callers_done_.wait(lock, [this] { return callers_waiting_.load() == 0; });
  }
}

short ComPort::WantedEventsLocked() const {
  short events = gone_error_ == ERROR_SUCCESS ? device_->OwnEvents() : 0;
  if (!reads_.empty()) events |= POLLIN;
  if (!writes_.empty()) events |= POLLOUT;
  return events;
}

// The earliest moment at which a time-out may end the request at the head
// of either queue.
std::optional<Clock::time_point> ComPort::NextDeadlineLocked() const {
  std::optional<Clock::time_point> next;
  auto consider = [&next](Clock::time_point at) {
    if (!next || at < *next) next = at;
  };
  if (!reads_.empty()) {
    const IoRequest& read = *reads_.front();
    if (read.total_deadline) consider(*read.total_deadline);
    if (read.read_rule.interval && read.done > 0) {
      consider(read.last_byte_at + *read.read_rule.interval);
    }
  }
  if (!writes_.empty() && writes_.front()->total_deadline) {
    consider(*writes_.front()->total_deadline);
  }
  return next;
}

// Blocks until the device is ready for what is outstanding, the deadline
// passes, or someone wakes the worker. The gap between bytes is timed here,
// to the microsecond, rather than by the terminal's VTIME in tenths of a
// second. True when the device has hung up.
bool ComPort::WaitForDevice(short events, std::optional<Clock::time_point> deadline) {
  pollfd watched[2] = {};
  watched[0].fd =
      events != 0 ? device_->Descriptor() : -1;  // -1: nothing to wait for on the device
  watched[0].events = events;
  watched[1].fd = wake_fd_;
  watched[1].events = POLLIN;

  timespec timeout = {};
  timespec* timeout_or_none = nullptr;
  if (deadline) {
    Clock::duration left = std::max(Clock::duration::zero(), *deadline - Clock::now());
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timeout.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    timeout.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    timeout_or_none = &timeout;
  }
  if (ppoll(watched, 2, timeout_or_none, nullptr) <= 0) return false;

  if (watched[1].revents & POLLIN) {
    uint64_t wakeups;
    ssize_t drained = read(wake_fd_, &wakeups, sizeof wakeups);
    (void)drained;
  }
  return (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace win32
