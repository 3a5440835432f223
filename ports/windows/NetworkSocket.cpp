// Winsock before windows.h, which the header includes and whose older
// socket names Winsock replaces.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "ports/windows/NetworkSocket.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace ports {
namespace {

using Clock = std::chrono::steady_clock;

// As much as DropSocketHeld reads in one call: a server that sends without a
// pause must not hold the line.
const DWORD kDropLimit = 64 * 1024;

bool WinsockStarted() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

struct AddressList {
  ~AddressList() {
    if (first != nullptr) freeaddrinfo(first);
  }
  addrinfo* first = nullptr;
};

// getaddrinfo has no time limit of its own: it runs on a thread of its own,
// which a caller that stops waiting leaves behind to end by itself.
struct Lookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  int status = 0;
  AddressList addresses;
};

bool LookUp(const NetworkPortName& name, Clock::time_point deadline,
            std::shared_ptr<Lookup>* result, std::string* cause) {
  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([lookup, host = name.host, port = name.port] {
      addrinfo hints = {};
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      hints.ai_flags = AI_NUMERICSERV;
      addrinfo* first = nullptr;
      const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &first);
      std::lock_guard<std::mutex> lock(lookup->mutex);
      lookup->status = status;
      lookup->addresses.first = first;
      lookup->done = true;
      lookup->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    *cause = "no thread for the name lookup";
    return false;
  }
  std::unique_lock<std::mutex> lock(lookup->mutex);
  if (!lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; })) {
    *cause = "timed out looking up the name";
    return false;
  }
  if (lookup->status != 0) {
    *cause = "unknown host";
    return false;
  }
  *result = lookup;
  return true;
}

std::string ConnectCause(int error) {
  switch (error) {
    case WSAECONNREFUSED:
      return "connection refused";
    case WSAETIMEDOUT:
      return "timed out";
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
      return "no route to the host";
    default:
      return "cannot connect (error " + std::to_string(error) + ")";
  }
}

// Waits until the connect that is under way ends or the deadline passes: 0
// when connected, else the error.
int AwaitConnect(SOCKET socket, Clock::time_point deadline) {
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket, &writable);
  FD_SET(socket, &failed);
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
  const long long micros = left.count() > 0 ? left.count() : 0;
  timeval timeout = {static_cast<long>(micros / 1000000), static_cast<long>(micros % 1000000)};
  const int ready = select(0, nullptr, &writable, &failed, &timeout);
  if (ready == 0) return WSAETIMEDOUT;
  if (ready < 0) return WSAGetLastError();
  int error = 0;
  int length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
    return WSAGetLastError();
  }
  return error;
}

// One address: the connected socket, or INVALID_SOCKET with the error.
SOCKET ConnectTo(const addrinfo& address, Clock::time_point deadline, int* error) {
  SOCKET socket = WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol, nullptr,
                             0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) {
    *error = WSAGetLastError();
    return INVALID_SOCKET;
  }
  // Not blocking while it connects, so that the deadline holds; blocking
  // again afterwards, for the overlapped reads and writes.
  u_long non_blocking = 1;
  ioctlsocket(socket, FIONBIO, &non_blocking);
  *error = 0;
  if (connect(socket, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
    *error = WSAGetLastError();
    if (*error == WSAEWOULDBLOCK) *error = AwaitConnect(socket, deadline);
  }
  non_blocking = 0;
  if (*error == 0 && ioctlsocket(socket, FIONBIO, &non_blocking) != 0) *error = WSAGetLastError();
  if (*error != 0) {
    closesocket(socket);
    return INVALID_SOCKET;
  }
  // Commands are a few bytes each and wait for their answer: send at once.
  BOOL on = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
  return socket;
}

}  // namespace

HANDLE ConnectNetworkPort(const NetworkPortName& name, std::string* cause) {
  if (!WinsockStarted()) {
    *cause = "the network is not there (Winsock did not start)";
    return INVALID_HANDLE_VALUE;
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectLimitMs);
  std::shared_ptr<Lookup> lookup;
  if (!LookUp(name, deadline, &lookup, cause)) return INVALID_HANDLE_VALUE;
  int error = WSAHOST_NOT_FOUND;
  for (const addrinfo* address = lookup->addresses.first; address != nullptr;
       address = address->ai_next) {
    SOCKET socket = ConnectTo(*address, deadline, &error);
    if (socket != INVALID_SOCKET) return reinterpret_cast<HANDLE>(socket);
    if (Clock::now() >= deadline) break;
  }
  *cause = ConnectCause(error);
  return INVALID_HANDLE_VALUE;
}

bool SocketBytesHeld(HANDLE socket, DWORD* count) {
  u_long held = 0;
  if (ioctlsocket(reinterpret_cast<SOCKET>(socket), FIONREAD, &held) != 0) return false;
  *count = held;
  return true;
}

bool DropSocketHeld(HANDLE socket) {
  char dropped[1024];
  for (DWORD dropped_in_all = 0; dropped_in_all < kDropLimit;) {
    DWORD held = 0;
    if (!SocketBytesHeld(socket, &held)) return false;
    if (held == 0) return true;
    const int wanted = static_cast<int>(held < sizeof dropped ? held : sizeof dropped);
    const int got = recv(reinterpret_cast<SOCKET>(socket), dropped, wanted, 0);
    if (got <= 0) return false;
    dropped_in_all += static_cast<DWORD>(got);
  }
  return true;
}

void CloseNetworkPort(HANDLE socket) { closesocket(reinterpret_cast<SOCKET>(socket)); }

}  // namespace ports
