/*
 * Runs a poll loop on a thread of its own, which waits on a wake pipe, a listening socket and at
 * most one Connection. Bytes from the client pass through TelnetReader, which cuts out the Com
 * Port Control subnegotiations; Connection answers these from its FarLine, either straight into
 * its output buffer or through a queue of delayed answers. The Misdeed decides when that buffer is
 * also topped up without end and when reading stops. The constructor sets up all that the thread
 * reads before starting it, and the destructor joins the thread before closing the descriptors.
 */
#include "tests/support/HostileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace test_peer {
namespace {

using Clock = std::chrono::steady_clock;

// The four option verbs are consecutive, WILL 251 to DONT 254; TelnetReader tests for them as a
// range.
const unsigned char kIac = 255;
const unsigned char kNop = 241;
const unsigned char kDont = 254;
const unsigned char kDo = 253;
const unsigned char kWont = 252;
const unsigned char kWill = 251;
const unsigned char kSb = 250;
const unsigned char kSe = 240;
const unsigned char kComPort = 44;
const unsigned char kCompress2 = 86;
// An option nobody offers here (terminal type).
const unsigned char kUnaskedOption = 24;

const unsigned char kSetStopSize = 4;
const unsigned char kSetControl = 5;
const unsigned char kServerAnswer = 100;

// What the compressed stream inflates to.
const size_t kBombInflated = size_t(256) << 20;
// The unit of compression input and output, and the level below which a flooding connection
// refills its buffer.
const size_t kChunk = 64 * 1024;

// A zlib stream of kBombInflated zero bytes, about a thousandth of that.
std::string CompressedZeros() {
  z_stream stream = {};
  deflateInit(&stream, Z_BEST_COMPRESSION);
  std::vector<unsigned char> zeros(kChunk, 0);
  std::string compressed;
  unsigned char out[kChunk];
  // 256 MiB in steps of 64 KiB makes 4096 rounds; only the last passes Z_FINISH, which ends the
  // stream.
  for (size_t fed = 0; fed < kBombInflated; fed += kChunk) {
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(zeros.size());
    const int flush = fed + kChunk >= kBombInflated ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer may mean that deflate holds more, so it is called again until it leaves
    // room.
    do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      deflate(&stream, flush);
      compressed.append(reinterpret_cast<char*>(out), sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return compressed;
}

std::string Bytes(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// One subnegotiation of Com Port Control, 0xFF doubled inside.
std::string ComPortAnswer(unsigned char code, const std::string& value) {
  // Code 101 with the value 00 00 96 00 becomes FF FA 2C 65 00 00 96 00 FF F0. An undoubled FF in
  // the value would be read as the start of a command.
  std::string sub = Bytes({kIac, kSb, kComPort, code});
  for (char byte : value) {
    sub += byte;
    if (static_cast<unsigned char>(byte) == kIac) sub += byte;
  }
  return sub + Bytes({kIac, kSe});
}

// The client's side of the Telnet stream, cut into what the server answers.
class TelnetReader {
 public:
  // Each complete subnegotiation of Com Port Control, without IAC SB 44 and
  // IAC SE; and whether the client offered Com Port Control.
  void Feed(const char* bytes, size_t count, std::vector<std::string>* subs, bool* offered) {
    for (size_t i = 0; i < count; ++i) Step(static_cast<unsigned char>(bytes[i]), subs, offered);
  }

 private:
  // The state outlives a call to Feed, so a command split between two receives is still put
  // together.
  enum class State { kData, kIac, kOption, kSbOption, kSbData, kSbIac };

  void Step(unsigned char byte, std::vector<std::string>* subs, bool* offered) {
    switch (state_) {
      case State::kData:
        if (byte == kIac) state_ = State::kIac;
        break;
      case State::kIac:
        if (byte == kSb) {
          state_ = State::kSbOption;
        } else if (byte >= kWill && byte <= kDont) {
          verb_ = byte;
          state_ = State::kOption;
        } else {
          // Other commands, a doubled IAC among them, have no option byte, so the next byte is
          // plain data again.
          state_ = State::kData;
        }
        break;
      case State::kOption:
        if (verb_ == kWill && byte == kComPort) *offered = true;
        state_ = State::kData;
        break;
      case State::kSbOption:
        sub_option_ = byte;
        sub_.clear();
        state_ = State::kSbData;
        break;
      case State::kSbData:
        if (byte == kIac)
          state_ = State::kSbIac;
        else
          sub_ += static_cast<char>(byte);
        break;
      case State::kSbIac:
        // Only IAC SE closes a subnegotiation. Any other byte after IAC is kept once, which turns
        // a doubled FF back into a single one.
        if (byte == kSe) {
          if (sub_option_ == kComPort) subs->push_back(sub_);
          state_ = State::kData;
        } else {
          sub_ += static_cast<char>(byte);
          state_ = State::kSbData;
        }
        break;
    }
  }

  State state_ = State::kData;
  unsigned char verb_ = 0;
  unsigned char sub_option_ = 0;
  std::string sub_;
};

// The far line's settings as the server keeps them, in the option's codes.
struct FarLine {
  std::string baud = Bytes({0, 0, 0x96, 0});  // 38400
  std::string data_size = Bytes({8});
  std::string parity = Bytes({1});
  std::string stop_size = Bytes({1});
};

struct PendingAnswer {
  Clock::time_point due;
  std::string bytes;
};

// One client's connection and what the server does on it.
class Connection {
 public:
  // Takes ownership of `fd`. The compressed stream is queued here, so it goes out before anything
  // from the client is read.
  Connection(int fd, Misdeed misdeed, const std::string& bomb, size_t flood_limit)
      : fd_(fd), misdeed_(misdeed), flood_left_(flood_limit) {
    if (misdeed_ == Misdeed::kCompressionRequest) {
      out_ = Bytes({kIac, kSb, kCompress2, kIac, kSe}) + bomb;
    }
  }
  ~Connection() { close(fd_); }

  int Fd() const { return fd_; }

  short Events() const {
    // POLLOUT is asked for only with something to send; otherwise an idle, writable socket would
    // wake the loop without pause. Without POLLIN the client's bytes stay in the kernel until its
    // buffers are full.
    short events = reading_ ? POLLIN : 0;
    if (!out_.empty() || Flooding()) events |= POLLOUT;
    return events;
  }

  // The earliest answer that is due later, if any.
  bool NextDue(Clock::time_point* due) const {
    // Every answer is delayed by the same time, so the queue is in order of falling due and its
    // front is the earliest.
    if (pending_.empty()) return false;
    *due = pending_.front().due;
    return true;
  }

  // False once the connection has ended.
  bool Serve(short revents) {
    // Runs on a poll timeout too, with `revents` 0, which is how late answers get out when the
    // socket itself is quiet.
    ReleaseDueAnswers();
    if ((revents & POLLIN) && reading_ && !Receive()) return false;
    if (revents & (POLLHUP | POLLERR)) return false;
    // Refilling only below 64 KiB keeps the buffer under 128 KiB, however slowly the client reads.
    if (Flooding() && out_.size() < kChunk) Refill();
    if (!out_.empty() && !SendSome()) return false;
    return true;
  }

 private:
  // A sized flood ends when `flood_left_` reaches 0; the repeated DO begins only after Settle.
  bool Flooding() const {
    return (misdeed_ == Misdeed::kFloodDuringNegotiation && flood_left_ != 0) ||
           misdeed_ == Misdeed::kCommandFlood || (misdeed_ == Misdeed::kRepeatedDo && settled_);
  }

  void Refill() {
    if (misdeed_ == Misdeed::kRepeatedDo) {
      for (size_t i = 0; i < kChunk / 3; ++i) out_ += Bytes({kIac, kDo, kUnaskedOption});
      return;
    }
    if (misdeed_ == Misdeed::kCommandFlood) {
      for (size_t i = 0; i < kChunk / 2; ++i) out_ += Bytes({kIac, kNop});
      return;
    }
    // A limit of 100000 goes out as 65536 and then 34464 bytes. The endless mark is never counted
    // down.
    size_t size = flood_left_ == kEndless ? kChunk : std::min(kChunk, flood_left_);
    out_.append(size, 'A');
    if (flood_left_ != kEndless) flood_left_ -= size;
  }

  bool Receive() {
    char buffer[4096];
    ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    // Nothing to read yet, or an interrupted call, keeps the connection; other errors end it, as
    // does a client that closed.
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    if (got == 0) return false;
    if (misdeed_ == Misdeed::kFloodDuringNegotiation || misdeed_ == Misdeed::kCommandFlood ||
        misdeed_ == Misdeed::kCompressionRequest) {
      return true;  // these never answer
    }
    std::vector<std::string> subs;
    bool offered = false;
    reader_.Feed(buffer, static_cast<size_t>(got), &subs, &offered);
    // Com Port Control is accepted once per connection, even if the client repeats its offer.
    if (offered && !accepted_) {
      accepted_ = true;
      out_ += Bytes({kIac, kDo, kComPort});
    }
    for (const std::string& sub : subs) Answer(sub);
    return true;
  }

  void Answer(const std::string& sub) {
    // A usable request has a code and at least one byte of value.
    if (sub.size() < 2) return;
    const unsigned char code = static_cast<unsigned char>(sub[0]);
    const std::string value = sub.substr(1);
    // A value of zeros alone asks for the present setting: baud 00 00 00 00 is answered with the
    // stored rate and changes nothing.
    const bool question = value.find_first_not_of('\0') == std::string::npos;
    std::string* setting = nullptr;
    switch (code) {
      case 1:
        setting = &line_.baud;
        break;
      case 2:
        setting = &line_.data_size;
        break;
      case 3:
        setting = &line_.parity;
        break;
      case 4:
        setting = &line_.stop_size;
        break;
      default:
        break;
    }
    std::string answer;
    if (setting != nullptr) {
      if (!question) *setting = value;
      // The answer's code is the request's plus 100, so a baud request, 1, is answered as 101,
      // with the setting as it now stands.
      answer = ComPortAnswer(code + kServerAnswer, *setting);
    } else if (code == kSetControl) {
      // Flow control asked for: none; DTR and RTS: as set.
      answer = ComPortAnswer(code + kServerAnswer, question ? Bytes({1}) : value);
    } else {
      return;
    }
    if (misdeed_ == Misdeed::kLateLineSettings && !question) {
      // The new value is already stored, so a question asked meanwhile is answered at once with
      // it; only the confirmation waits.
      pending_.push_back({Clock::now() + HostileServer::kLateAnswer, answer});
      return;
    }
    out_ += answer;
    // The line is set up once its last setting is answered: from here on
    // the server misbehaves.
    if (code == kSetStopSize && !question) Settle();
  }

  void Settle() {
    settled_ = true;
    // Answers already queued are still sent, and so are those to requests that came in the same
    // receive; only further reading stops.
    if (misdeed_ == Misdeed::kRepeatedDo || misdeed_ == Misdeed::kStopsReading) reading_ = false;
  }

  void ReleaseDueAnswers() {
    const Clock::time_point now = Clock::now();
    while (!pending_.empty() && pending_.front().due <= now) {
      out_ += pending_.front().bytes;
      pending_.pop_front();
    }
  }

  bool SendSome() {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // would by default kill the test process. A partial send leaves the rest in the buffer for the
    // next round.
    ssize_t sent = send(fd_, out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EINTR;
    out_.erase(0, static_cast<size_t>(sent));
    return true;
  }

 public:
  // The largest size_t stands for a flood without end; HostileServer::Serve passes it when
  // `flood_bytes_` is 0.
  static const size_t kEndless = ~size_t(0);

 private:
  const int fd_;
  const Misdeed misdeed_;
  size_t flood_left_;
  TelnetReader reader_;
  FarLine line_;
  std::string out_;
  std::deque<PendingAnswer> pending_;
  bool accepted_ = false;
  bool settled_ = false;
  bool reading_ = true;
};

}  // namespace

const char* MisdeedName(Misdeed misdeed) {
  switch (misdeed) {
    case Misdeed::kFloodDuringNegotiation:
      return "flood during negotiation";
    case Misdeed::kCommandFlood:
      return "flood of Telnet no-operations";
    case Misdeed::kCompressionRequest:
      return "compression request";
    case Misdeed::kRepeatedDo:
      return "repeated IAC DO";
    case Misdeed::kStopsReading:
      return "stops reading";
    case Misdeed::kLateLineSettings:
      return "late line settings";
  }
  return "?";
}

constexpr std::chrono::milliseconds HostileServer::kLateAnswer;

HostileServer::HostileServer(Misdeed misdeed, size_t flood_bytes)
    : misdeed_(misdeed), flood_bytes_(flood_bytes) {
  // On a failure here or below, the port stays 0 and no thread starts; the destructor closes
  // whatever was opened.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // A small receive buffer, so that a server that stops reading fills up
  // soon.
  int small = 4096;
  // Set before listen, so that accepted connections inherit the small buffer.
  setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  // The address was bound with port 0, so the system chose a free port, which getsockname
  // reported.
  port_ = ntohs(address.sin_port);
  if (misdeed_ == Misdeed::kCompressionRequest) bomb_ = CompressedZeros();
  // Started last, since the thread uses the descriptors and the compressed stream without a lock.
  thread_ = std::thread([this] { Serve(); });
}

HostileServer::~HostileServer() {
  if (thread_.joinable()) {
    // The byte makes the wake pipe readable, which ends the thread's poll even when it waits
    // without a timeout. Its connection is local to Serve and closes as that returns.
    char stop = 0;
    ssize_t written = write(wake_[1], &stop, 1);
    (void)written;
    thread_.join();
  }
  if (listener_ >= 0) close(listener_);
  for (int fd : wake_) {
    if (fd >= 0) close(fd);
  }
}

std::string HostileServer::PortName() const { return "rfc2217:127.0.0.1:" + std::to_string(port_); }

void HostileServer::Serve() {
  const size_t flood_limit = flood_bytes_ == 0 ? Connection::kEndless : flood_bytes_;
  std::unique_ptr<Connection> connection;
  for (;;) {
    // poll skips an entry whose descriptor is -1, so the third slot is idle until a client is
    // connected.
    pollfd watched[3] = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {-1, 0, 0}};
    int timeout_ms = -1;
    if (connection) {
      watched[2] = {connection->Fd(), connection->Events(), 0};
      Clock::time_point due;
      if (connection->NextDue(&due)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        // The cast drops fractions: with 0.4 ms left it gives 0, and the loop would spin until the
        // answer is due. Adding 1 waits just past that time, and an overdue answer gives no
        // negative timeout, which would mean waiting for ever.
        timeout_ms = static_cast<int>(std::max<long long>(0, left.count() + 1));
      }
    }
    if (poll(watched, 3, timeout_ms) < 0 && errno != EINTR) return;
    if (watched[0].revents != 0) return;
    if (watched[1].revents & POLLIN) {
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        // Assigning the new connection destroys the old one, which closes its socket.
        connection = std::make_unique<Connection>(fd, misdeed_, bomb_, flood_limit);
        ++connections_;
        // The third slot's events belong to the replaced connection, so poll again before serving
        // the new one.
        continue;
      }
    }
    if (connection && !connection->Serve(watched[2].revents)) connection.reset();
  }
}

}  // namespace test_peer
