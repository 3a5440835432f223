#include "ports/NetworkDevice.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "ports/ComPortControl.h"
#include "ports/ErrnoCodes.h"
#include "ports/NetworkConnect.h"
#include "ports/OpenFailure.h"

namespace ports {
namespace {

const std::chrono::milliseconds kOpenLimit(kNetworkOpenLimitMs);

// The most the device holds back for the server before a write waits: a
// stalled server then stalls the writer, as a full UART buffer would.
const size_t kOutgoingLimit = 4096;
static_assert(2 * kOutgoingLimit < ComPortControl::kOutgoingLimit,
              "the program's own data, 0xFF doubled, stays below the control's limit");

// How much of a server's parting words a message shows.
const size_t kMaxServerWords = 80;

// What a raw TCP port reports before any setting: the server holds the line
// as its configuration says, and for a console that is 38400 8N1.
DCB ConsoleLineDcb() {
  DCB dcb = {};
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = 38400;
  dcb.fBinary = 1;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.XonChar = 0x11;
  dcb.XoffChar = 0x13;
  return dcb;
}

bool SameLine(const FarLineSettings& wanted, const FarLineSettings& answered) {
  return answered.baud == wanted.baud && answered.data_size == wanted.data_size &&
         answered.parity == wanted.parity && answered.stop_size == wanted.stop_size;
}

bool HasAllLineAnswers(const FarLineSettings& answered) {
  return answered.baud != 0 && answered.data_size != 0 && answered.parity != 0 &&
         answered.stop_size != 0;
}

class NetworkDevice : public PortDevice {
 public:
  // control is null for raw TCP.
  NetworkDevice(int fd, std::unique_ptr<ComPortControl> control)
      : fd_(fd), control_(std::move(control)) {}
  ~NetworkDevice() override { close(fd_); }

  int Descriptor() const override { return fd_; }

  short OwnEvents() const override {
    return control_ && !control_->Outgoing().empty() ? POLLOUT : 0;
  }

  DWORD Read(BYTE* buffer, DWORD length, DWORD* got) override {
    *got = 0;
    if (!control_) return ReceiveInto(buffer, length, got);
    if (!control_->HasData()) {
      DWORD status = Pull();
      if (status != ERROR_SUCCESS) return status;
    }
    *got = static_cast<DWORD>(control_->TakeData(buffer, length));
    // Answers to the server's negotiation go out at once. Bytes taken are
    // delivered even when that finds the connection gone: the next read
    // reports it.
    DWORD flushed = Flush();
    return *got > 0 ? ERROR_SUCCESS : flushed;
  }

  // Takes only what fits below kOutgoingLimit, so that the program's own
  // data never fills the control's queue.
  DWORD Write(const BYTE* data, DWORD length, DWORD* put) override {
    *put = 0;
    if (!control_) return SendFrom(data, length, put);
    DWORD status = Flush();
    if (status != ERROR_SUCCESS || control_->Outgoing().size() >= kOutgoingLimit) {
      return status;
    }
    const DWORD room = static_cast<DWORD>(kOutgoingLimit - control_->Outgoing().size());
    const DWORD taken = std::min(length, room);
    control_->SendData(data, taken);
    if (control_->Broken()) return Broke();
    *put = taken;
    return Flush();
  }

  DWORD Flush() override {
    if (!control_) return gone_ ? kGoneError : ERROR_SUCCESS;
    if (control_->Broken()) return Broke();
    while (!control_->Outgoing().empty()) {
      DWORD sent = 0;
      DWORD status = SendFrom(reinterpret_cast<const BYTE*>(control_->Outgoing().data()),
                              static_cast<DWORD>(control_->Outgoing().size()), &sent);
      if (status != ERROR_SUCCESS) return status;
      if (sent == 0) break;
      control_->Sent(sent);
    }
    return ERROR_SUCCESS;
  }

  // Raw TCP: the server keeps the line settings, so the port reports what
  // was set last. Com Port Control: the server tells.
  DWORD GetState(DCB* dcb) override {
    *dcb = last_set_;
    if (!control_) return ERROR_SUCCESS;
    control_->AskForSettings();
    DWORD status = AwaitAnswer([this] {
      return HasAllLineAnswers(control_->Answered()) && control_->Answered().flow != 0;
    });
    if (status != ERROR_SUCCESS) return status;
    known_flow_ = control_->Answered().flow;
    ApplyFarLineToDcb(control_->Answered(), dcb);
    return ERROR_SUCCESS;
  }

  // Com Port Control: the setting holds only once the server has confirmed
  // every line setting as asked; data sent after it follows it on the
  // line. The flow control goes only when it changes, so that what the
  // server was set up with stays.
  DWORD SetState(const DCB& dcb) override {
    FarLineSettings wanted;
    if (!FarLineFromDcb(dcb, &wanted)) return ERROR_INVALID_PARAMETER;
    if (control_) {
      control_->SetLine(wanted, wanted.flow != known_flow_, dcb.fDtrControl != DTR_CONTROL_DISABLE,
                        dcb.fRtsControl != RTS_CONTROL_DISABLE);
      DWORD status = AwaitAnswer([this] { return HasAllLineAnswers(control_->Answered()); });
      if (status != ERROR_SUCCESS) return status;
      if (!SameLine(wanted, control_->Answered())) return ERROR_INVALID_PARAMETER;
      known_flow_ = wanted.flow;
    }
    last_set_ = dcb;
    return ERROR_SUCCESS;
  }

  bool HasTimeouts() const override { return true; }

  // Before the deadline: the server takes Com Port Control and reports the
  // far port's line settings, which shows that the port is really served;
  // a server that has the port busy closes the connection instead.
  DWORD ConfirmComPortControl(Clock::time_point deadline, std::string* cause) {
    DWORD status = AwaitUntil(
        deadline, [this] { return control_->ComPortOffer() != ComPortControl::Offer::kAwaited; });
    if (status == ERROR_SUCCESS) {
      control_->AskForSettings();
      status = AwaitUntil(deadline, [this] { return HasAllLineAnswers(control_->Answered()); });
    }
    if (status == ERROR_SEM_TIMEOUT) {
      *cause = "no answer to serial port control (RFC 2217) in time";
    } else if (status == ERROR_NOT_SUPPORTED) {
      *cause = "the server refuses serial port control (RFC 2217)";
    } else if (status == kGoneError && control_->Broken()) {
      *cause = control_->FaultCause();
    } else if (status == kGoneError) {
      // Turned away as a local port that another program has open.
      const std::string words = ServerWords();
      if (IsPortInUseRefusal(words)) {
        *cause = kHeldByAnotherProgram;
        status = ERROR_ACCESS_DENIED;
      } else {
        *cause = "the server closed the connection" + (words.empty() ? "" : " (" + words + ")");
      }
    } else if (status != ERROR_SUCCESS) {
      *cause = "connection failed";
    }
    return status;
  }

 private:
  // What reached us is read even after the connection was found gone (a
  // send failed, the server hung up): the server's last words come before
  // the end.
  DWORD ReceiveInto(BYTE* buffer, DWORD length, DWORD* got) {
    for (;;) {
      ssize_t count = recv(fd_, buffer, length, MSG_DONTWAIT);
      if (count > 0) {
        *got = static_cast<DWORD>(count);
        return ERROR_SUCCESS;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return gone_ ? kGoneError : ERROR_SUCCESS;
      }
      // The server closed the connection, reset it, or it timed out.
      gone_ = true;
      return kGoneError;
    }
  }

  DWORD SendFrom(const BYTE* data, DWORD length, DWORD* put) {
    if (gone_) return kGoneError;
    for (;;) {
      // MSG_NOSIGNAL: a dropped connection is an error here, not SIGPIPE.
      ssize_t count = send(fd_, data, length, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (count >= 0) {
        *put = static_cast<DWORD>(count);
        return ERROR_SUCCESS;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return ERROR_SUCCESS;
      gone_ = true;
      return kGoneError;
    }
  }

  // Feeds what the server sent through the Telnet filter.
  DWORD Pull() {
    BYTE chunk[4096];
    DWORD got = 0;
    DWORD status = ReceiveInto(chunk, sizeof chunk, &got);
    if (status != ERROR_SUCCESS) return status;
    control_->Receive(chunk, got);
    if (control_->Broken()) return Broke();
    return ERROR_SUCCESS;
  }

  // A broken Telnet stream ends the connection for good.
  DWORD Broke() {
    gone_ = true;
    return kGoneError;
  }

  // Reads what is left once the connection has gone, into the control,
  // where the server's parting words are found. Bounded by the control's
  // data limit, and by the end of the connection.
  void TakeLastWords() {
    while (!control_->Broken() && Pull() == ERROR_SUCCESS) {
    }
  }

  // What a server says before it hangs up ("Port already in use"),
  // printable characters only and cut short; empty when it said nothing.
  std::string ServerWords() {
    BYTE said[kMaxServerWords];
    size_t count = control_->TakeData(said, sizeof said);
    std::string words;
    for (size_t i = 0; i < count; ++i) {
      if (said[i] >= ' ' && said[i] < 0x7F) words += static_cast<char>(said[i]);
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
  }

  DWORD AwaitAnswer(const std::function<bool()>& answered) {
    if (control_->ComPortOffer() == ComPortControl::Offer::kRefused) {
      return ERROR_NOT_SUPPORTED;
    }
    return AwaitUntil(Clock::now() + kOpenLimit, answered);
  }

  // Carries the conversation with the server on until done() holds, the
  // server refuses Com Port Control, or the deadline passes. The deadline is
  // looked at on every pass: a server that never stops sending never lets
  // the wait for the socket time out. Data for the serial port that arrives
  // meanwhile waits for the next read.
  DWORD AwaitUntil(Clock::time_point deadline, const std::function<bool()>& done) {
    for (;;) {
      DWORD status = Flush();
      if (status != ERROR_SUCCESS) return Ended(status);
      if (done()) return ERROR_SUCCESS;
      if (control_->ComPortOffer() == ComPortControl::Offer::kRefused) {
        return ERROR_NOT_SUPPORTED;
      }
      if (Clock::now() >= deadline) return ERROR_SEM_TIMEOUT;
      int ready = WaitForSocket(fd_, POLLIN | OwnEvents(), deadline);
      if (ready == 0) return ERROR_SEM_TIMEOUT;
      if (ready < 0) return ErrorFromErrno(errno);
      if (ready & (POLLIN | POLLHUP | POLLERR)) {
        status = Pull();
        if (status != ERROR_SUCCESS) return Ended(status);
      }
    }
  }

  // A wait that found the connection gone, perhaps by a send that failed
  // before all the server sent was read, reads the rest first.
  DWORD Ended(DWORD status) {
    if (status == kGoneError) TakeLastWords();
    return status;
  }

  const int fd_;
  const std::unique_ptr<ComPortControl> control_;
  bool gone_ = false;
  DCB last_set_ = ConsoleLineDcb();
  uint8_t known_flow_ = 0;
};

}  // namespace

DWORD OpenNetworkDevice(const NetworkPortName& name, std::unique_ptr<PortDevice>* device,
                        std::string* cause) {
  const Clock::time_point deadline = Clock::now() + kOpenLimit;
  ConnectFailure failure;
  int fd = ConnectBefore(name.host, name.port, deadline, &failure);
  if (fd < 0) {
    *cause = failure.cause;
    return failure.code;
  }
  if (name.protocol == NetworkPortName::Protocol::kRawTcp) {
    device->reset(new NetworkDevice(fd, nullptr));
    return ERROR_SUCCESS;
  }
  auto opened = std::make_unique<NetworkDevice>(fd, std::make_unique<ComPortControl>());
  DWORD status = opened->ConfirmComPortControl(deadline, cause);
  if (status != ERROR_SUCCESS) return status;
  *device = std::move(opened);
  return ERROR_SUCCESS;
}

}  // namespace ports
