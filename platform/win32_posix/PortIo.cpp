// Overlapped reads and writes on a port: starting them, carrying them
// forward, completing them.
#include "platform/win32_posix/CommPort.h"
#include "platform/win32_posix/Errors.h"

namespace win32 {
namespace {

// A request that is neither done nor failed yet.
const DWORD kStillPending = kStatusPending;

void StartTiming(IoRequest* request, std::optional<Clock::duration> total, Clock::time_point now) {
  request->started = true;
  request->last_byte_at = now;
  if (total) request->total_deadline = now + *total;
}

// The Windows rules that end a read before its buffer is full.
bool ReadIsDue(const IoRequest& request, Clock::time_point now) {
  const ReadRule& rule = request.read_rule;
  if (rule.complete_at_once) return true;
  if (rule.complete_on_first_bytes && request.done > 0) return true;
  if (request.total_deadline && now >= *request.total_deadline) return true;
  return rule.interval && request.done > 0 && now - request.last_byte_at >= *rule.interval;
}

// A read or a write of `length` bytes, not yet under way.
std::unique_ptr<IoRequest> NewRequest(OVERLAPPED* overlapped, std::shared_ptr<EventObject> event,
                                      DWORD length) {
  auto request = std::make_unique<IoRequest>();
  request->overlapped = overlapped;
  request->event = std::move(event);
  request->length = length;
  return request;
}

}  // namespace

BOOL ComPort::StartRead(void* buffer, DWORD length, DWORD* transferred, OVERLAPPED* overlapped,
                        std::shared_ptr<EventObject> event) {
  CallerLock lock(this);
  auto request = NewRequest(overlapped, std::move(event), length);
  request->read_into = static_cast<BYTE*>(buffer);
  request->read_rule = ReadRuleFor(timeouts_, length);
  return StartLocked(&reads_, std::move(request), transferred);
}

BOOL ComPort::StartWrite(const void* data, DWORD length, DWORD* transferred, OVERLAPPED* overlapped,
                         std::shared_ptr<EventObject> event) {
  CallerLock lock(this);
  auto request = NewRequest(overlapped, std::move(event), length);
  const BYTE* bytes = static_cast<const BYTE*>(data);
  request->to_write.assign(bytes, bytes + length);
  request->write_total = WriteTotalFor(timeouts_, length);
  return StartLocked(&writes_, std::move(request), transferred);
}

// Queues the request and carries it as far as it goes at once: a read whose
// buffer fills from what has arrived, or a write the device takes whole,
// completes here and now; anything else is left to the worker.
BOOL ComPort::StartLocked(Queue* queue, std::unique_ptr<IoRequest> request, DWORD* transferred) {
  // A port being closed starts nothing, and one whose device has gone no
  // write. A read still takes what came before the far end went, and fails
  // only once nothing is left (FillReadLocked).
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  if (gone_error_ != ERROR_SUCCESS && queue == &writes_) return FailWith(gone_error_);
  OVERLAPPED* overlapped = request->overlapped;
  std::shared_ptr<EventObject> event = request->event;
  // Starting a request resets its event, so that a wait on it sees this
  // request's completion and no earlier signal.
  if (event) event->Reset();
  overlapped->Internal = kStatusPending;
  overlapped->InternalHigh = 0;
  queue->push_back(std::move(request));
  PumpLocked(Clock::now());

  if (overlapped->Internal == kStatusPending) {
    Wake();
    if (transferred != nullptr) *transferred = 0;
    return FailWith(ERROR_IO_PENDING);
  }
  if (transferred != nullptr) *transferred = static_cast<DWORD>(overlapped->InternalHigh);
  if (overlapped->Internal == ERROR_SUCCESS) return TRUE;
  // A request that fails at once signals nothing, as on Windows: a caller
  // that rests on its event after the failure must really rest.
  if (event) event->Reset();
  return FailWith(static_cast<DWORD>(overlapped->Internal));
}

BOOL ComPort::Result(OVERLAPPED* overlapped, DWORD* transferred, bool wait) {
  CallerLock lock(this);
  if (overlapped->Internal == kStatusPending) {
    if (!wait) return FailWith(ERROR_IO_INCOMPLETE);
    request_completed_.wait(lock.Held(),
                            [overlapped] { return overlapped->Internal != kStatusPending; });
  }
  if (transferred != nullptr) *transferred = static_cast<DWORD>(overlapped->InternalHigh);
  if (overlapped->Internal == ERROR_SUCCESS) return TRUE;
  return FailWith(static_cast<DWORD>(overlapped->Internal));
}

BOOL ComPort::Cancel(const OVERLAPPED* overlapped) {
  CallerLock lock(this);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  bool found = false;
  for (Queue* queue : {&reads_, &writes_}) {
    for (auto request = queue->begin(); request != queue->end();) {
      if (overlapped == nullptr || (*request)->overlapped == overlapped) {
        request = CompleteLocked(queue, request, ERROR_OPERATION_ABORTED);
        found = true;
      } else {
        ++request;
      }
    }
  }
  if (!found) return FailWith(ERROR_NOT_FOUND);
  Wake();
  return TRUE;
}

// The worker is woken only when reads it waits for went: input discarded
// changes nothing it waits for, and a woken worker would only queue for the
// lock behind the caller's next read or write.
BOOL ComPort::Purge(DWORD flags) {
  CallerLock lock(this);
  if (closing_) return FailWith(ERROR_INVALID_HANDLE);
  const bool aborts = (flags & PURGE_RXABORT) && !reads_.empty();
  if (flags & PURGE_RXABORT) {
    while (!reads_.empty()) CompleteLocked(&reads_, reads_.begin(), ERROR_OPERATION_ABORTED);
  }
  if (flags & PURGE_RXCLEAR) {
    received_.clear();
    if (gone_error_ == ERROR_SUCCESS) device_->DiscardInput();
  }
  if (aborts) Wake();
  return TRUE;
}

void ComPort::PumpLocked(Clock::time_point now) {
  if (gone_error_ == ERROR_SUCCESS) FailLocked(device_->Flush());
  ServeReadsLocked(now);
  ServeWritesLocked(now);
  // A write may have found the far end gone; the reads fail with it too.
  if (gone_error_ != ERROR_SUCCESS) ServeReadsLocked(now);
}

void ComPort::ServeReadsLocked(Clock::time_point now) {
  while (!reads_.empty()) {
    IoRequest* request = reads_.front().get();
    if (!request->started) StartTiming(request, request->read_rule.total, now);
    DWORD status = FillReadLocked(request, now);
    if (status == kStillPending && ReadIsDue(*request, now)) status = ERROR_SUCCESS;
    if (status == kStillPending) return;
    CompleteLocked(&reads_, reads_.begin(), status);
  }
}

void ComPort::ServeWritesLocked(Clock::time_point now) {
  while (!writes_.empty()) {
    IoRequest* request = writes_.front().get();
    if (!request->started) StartTiming(request, request->write_total, now);
    DWORD status = gone_error_ != ERROR_SUCCESS ? gone_error_ : DrainWriteLocked(request);
    // A write time-out ends the write short but without an error.
    if (status == kStillPending && request->total_deadline && now >= *request->total_deadline) {
      status = ERROR_SUCCESS;
    }
    if (status == kStillPending) return;
    CompleteLocked(&writes_, writes_.begin(), status);
  }
}

// Takes what has arrived into the read's buffer. What reached the device
// before its far end went (a server's parting words, a console's last
// reply) is still read: a read that found some of it completes with it, and
// the next one fails.
DWORD ComPort::FillReadLocked(IoRequest* request, Clock::time_point now) {
  if (TakeQueuedLocked(request) > 0) request->last_byte_at = now;
  while (request->done < request->length) {
    DWORD got = 0;
    DWORD status =
        device_->Read(request->read_into + request->done, request->length - request->done, &got);
    if (status == ERROR_HANDLE_EOF) return ERROR_SUCCESS;  // end of a plain file
    if (status != ERROR_SUCCESS) {
      if (status != ports::kGoneError || request->done == 0) return FailLocked(status);
      FailLocked(status);
      return ERROR_SUCCESS;
    }
    if (got == 0) break;
    request->done += got;
    request->last_byte_at = now;
  }
  if (request->done == request->length) return ERROR_SUCCESS;
  if (gone_error_ != ERROR_SUCCESS) return request->done > 0 ? ERROR_SUCCESS : gone_error_;
  return kStillPending;
}

// Gives the device as much of the write as it takes now.
DWORD ComPort::DrainWriteLocked(IoRequest* request) {
  while (request->done < request->length) {
    DWORD put = 0;
    DWORD status = device_->Write(request->to_write.data() + request->done,
                                  request->length - request->done, &put);
    if (status != ERROR_SUCCESS) return FailLocked(status);
    if (put == 0) break;  // no room now: the worker waits until there is
    request->done += put;
  }
  return request->done == request->length ? ERROR_SUCCESS : kStillPending;
}

// A device that has gone stays gone: every later read and write fails with it.
DWORD ComPort::FailLocked(DWORD status) {
  if (status == ports::kGoneError) gone_error_ = ports::kGoneError;
  return status;
}

// Publishes the outcome in the caller's OVERLAPPED, then signals its event:
// whoever wakes on the event finds the bytes in its buffer and the status in
// its record.
ComPort::Queue::iterator ComPort::CompleteLocked(Queue* queue, Queue::iterator request,
                                                 DWORD status) {
  IoRequest& done = **request;
  done.overlapped->Internal = status;
  done.overlapped->InternalHigh = done.done;
  if (done.event) done.event->Set();
  request_completed_.notify_all();
  return queue->erase(request);
}

void ComPort::AbortAllLocked(DWORD status) {
  for (Queue* queue : {&reads_, &writes_}) {
    while (!queue->empty()) CompleteLocked(queue, queue->begin(), status);
  }
}

}  // namespace win32
