// A COM port: an open device, its settings and its outstanding I/O.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/win32_posix/EventObject.h"
#include "platform/win32_posix/HandleTable.h"
#include "platform/win32_posix/IoRequest.h"
#include "ports/PortDevice.h"

namespace win32 {

// Every port has one worker thread that carries its outstanding reads and
// writes forward. It waits in poll() on the device and on a wake-up eventfd,
// so it costs nothing while no byte moves, and the eventfd gets it off the
// device at once when the port is closed (close() alone would not wake it).
//
// One mutex guards the settings, the queues, the device
// and the callers' buffers and OVERLAPPED records while their requests are
// outstanding. The worker only polls without it. Callers go before the
// worker: a far end that floods the port keeps the worker taking the lock
// again and again, and a caller (the window) must not wait for that.
class ComPort : public KernelObject {
 public:
  // Starts the worker of a port on an opened device. Returns ERROR_SUCCESS
  // and the port, or the code of the failure.
  static DWORD Start(std::unique_ptr<ports::PortDevice> device, std::shared_ptr<ComPort>* port);

  ~ComPort() override;
  void OnHandleClosed() override;

  BOOL GetState(DCB* dcb);
  BOOL SetState(const DCB& dcb);
  BOOL GetTimeouts(COMMTIMEOUTS* timeouts);
  BOOL SetTimeouts(const COMMTIMEOUTS& timeouts);

  // Start an overlapped read or write. TRUE when it completed at once,
  // otherwise FALSE with ERROR_IO_PENDING or the code of the failure.
  BOOL StartRead(void* buffer, DWORD length, DWORD* transferred, OVERLAPPED* overlapped,
                 std::shared_ptr<EventObject> event);
  BOOL StartWrite(const void* data, DWORD length, DWORD* transferred, OVERLAPPED* overlapped,
                  std::shared_ptr<EventObject> event);

  BOOL Result(OVERLAPPED* overlapped, DWORD* transferred, bool wait);

  // Completes the outstanding requests of overlapped (all of them when null)
  // with ERROR_OPERATION_ABORTED before it returns.
  BOOL Cancel(const OVERLAPPED* overlapped);
  // PurgeComm with PURGE_RXABORT and PURGE_RXCLEAR: both happen under the
  // lock, so no byte can slip between the aborted reads and the next one.
  BOOL Purge(DWORD flags);
  // ClearCommError: what the port holds. Bytes that have arrived move from
  // the device into the port's own input queue, as a driver's buffer holds
  // them, so that a read of no more than cbInQue bytes completes at once.
  BOOL Status(COMSTAT* stat);

  // The most the input queue holds, as a driver's input buffer would.
  static constexpr DWORD kInputQueueLimit = 4096;

 private:
  using Queue = std::deque<std::unique_ptr<IoRequest>>;

  // The lock as a caller takes it: the worker lets every caller that waits
  // for the lock have it before it takes the lock again.
  class CallerLock {
   public:
    explicit CallerLock(ComPort* port);
    std::unique_lock<std::mutex>& Held() { return lock_; }

   private:
    ComPort* const port_;
    std::unique_lock<std::mutex> lock_;
  };

  ComPort(std::unique_ptr<ports::PortDevice> device, int wake_fd);

  void Close();
  void Wake();

  BOOL StartLocked(Queue* queue, std::unique_ptr<IoRequest> request, DWORD* transferred);
  void PumpLocked(Clock::time_point now);
  void ServeReadsLocked(Clock::time_point now);
  void ServeWritesLocked(Clock::time_point now);
  DWORD FillReadLocked(IoRequest* request, Clock::time_point now);
  DWORD TakeQueuedLocked(IoRequest* request);
  void QueueArrivedLocked();
  DWORD DrainWriteLocked(IoRequest* request);
  DWORD FailLocked(DWORD status);
  Queue::iterator CompleteLocked(Queue* queue, Queue::iterator request, DWORD status);
  void AbortAllLocked(DWORD status);

  void WorkerLoop();
  short WantedEventsLocked() const;
  std::optional<Clock::time_point> NextDeadlineLocked() const;
  bool WaitForDevice(short events, std::optional<Clock::time_point> deadline);

  std::unique_ptr<ports::PortDevice> device_;
  const int wake_fd_;

  std::mutex mutex_;
  std::atomic<int> callers_waiting_{0};
  std::condition_variable callers_done_;
  std::condition_variable request_completed_;
  bool closing_ = false;
  // Set for good once the far end has gone: every later read and write
  // fails at once with it.
  DWORD gone_error_ = ERROR_SUCCESS;
  COMMTIMEOUTS timeouts_ = {};
  Queue reads_;
  Queue writes_;
  // Bytes that ClearCommError found arrived; reads take them first.
  std::deque<BYTE> received_;

  std::thread worker_;
};

}  // namespace win32
