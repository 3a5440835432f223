/*
 * Shows the lines arriving on a serial device in a memo, using two threads. ServePort sleeps in
 * poll and queues each read in reads_ under mutex_; Execute takes the reads in order, splits them
 * at carriage returns and adds the finished lines on the main thread. The destructor wakes and
 * joins both threads before it closes the descriptors they use.
 */
#include "bench/ReferenceReceiver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

TReferenceReceiver::TReferenceReceiver(TMemo* memo, const std::string& device)
    : TThread(true), memo_(memo) {
  fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ >= 0) {
    termios settings{};
    tcgetattr(fd_, &settings);
    cfmakeraw(&settings);
    tcsetattr(fd_, TCSANOW, &settings);
  }
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  port_thread_ = std::thread([this] { ServePort(); });
  // The base was created suspended, so Execute starts only once the descriptors and the port
  // thread exist.
  Resume();
}

TReferenceReceiver::~TReferenceReceiver() {
  Terminate();
  WakeBoth();
  WaitFor();
  port_thread_.join();
  if (fd_ >= 0) close(fd_);
  close(wake_fd_);
}

void TReferenceReceiver::WakeBoth() {
  {
    // Set under the lock, or the receive thread could miss the notify between testing stopping_
    // and falling asleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  arrived_.notify_all();
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t ignored = write(wake_fd_, &one, sizeof one);
}

// The port thread: as the port's worker, it sleeps until the line has bytes.
void TReferenceReceiver::ServePort() {
  char buffer[1024];
  for (;;) {
    // poll skips a negative descriptor, so if the device did not open the thread just waits for
    // wake_fd_.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reads_.emplace_back(buffer, static_cast<size_t>(got));
    }
    arrived_.notify_one();
  }
}

// The receive thread: takes each read, cuts it into lines, and has the main
// thread show them.
void TReferenceReceiver::Execute() {
  while (!Terminated) {
    std::string bytes;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      arrived_.wait(lock, [this] { return stopping_ || !reads_.empty(); });
      if (reads_.empty()) return;
      bytes = std::move(reads_.front());
      reads_.pop_front();
    }
    std::vector<std::string> lines;
    // An unfinished line stays in partial_ for the next read: "ab\rcd" yields "ab" and keeps "cd".
    for (char c : bytes) {
      if (c == '\r') {
        lines.push_back(partial_);
        partial_.clear();
      } else if (c != '\n') {
        partial_ += c;
      }
    }
    if (lines.empty()) continue;
    Synchronize([this, &lines] {
      for (const std::string& line : lines) memo_->Lines->Add(line.c_str());
    });
  }
}
