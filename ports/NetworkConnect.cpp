#include "ports/NetworkConnect.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "ports/ErrnoCodes.h"

namespace ports {
namespace {

// A connection whose sent bytes stay unacknowledged this long counts as
// dropped, so a pulled network cable ends the port within seconds rather
// than after the kernel's quarter of an hour; keep-alives find a silent
// drop while nothing is sent.
const unsigned kUnacknowledgedLimitMs = 10000;
const int kKeepAliveIdleSeconds = 10;
const int kKeepAliveIntervalSeconds = 5;
const int kKeepAliveProbes = 3;

struct AddressList {
  ~AddressList() {
    if (first != nullptr) freeaddrinfo(first);
  }
  addrinfo* first = nullptr;
};

// getaddrinfo() has no time limit of its own. It runs on a thread of its
// own, which a caller that stops waiting leaves behind; the thread cleans
// up after itself when the lookup ends.
struct Lookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  int status = 0;
  AddressList addresses;
};

addrinfo LookupHints(int extra_flags) {
  addrinfo hints = {};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | extra_flags;
  return hints;
}

std::string LookupCause(int status) {
  switch (status) {
    case EAI_NONAME:
    case EAI_NODATA:
    case EAI_FAIL:
    case EAI_ADDRFAMILY:
      return "unknown host";
    case EAI_AGAIN:
      return "name lookup failed for now";
    default:
      return gai_strerror(status);
  }
}

// The lookups under way, by host and port. A name that does not answer holds
// its lookup for as long as the resolver tries, and a lost port is tried
// again every 2 s: each new attempt joins the lookup under way rather than
// leaving one more thread behind. Never destroyed, so that a lookup that
// ends while the program exits still finds it.
struct RunningLookups {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Lookup>> byName;
};

RunningLookups& Running() {
  static RunningLookups* running = new RunningLookups;
  return *running;
}

void RunLookup(const std::string& key, const std::shared_ptr<Lookup>& lookup,
               const std::string& host, const std::string& port) {
  addrinfo hints = LookupHints(AI_ADDRCONFIG);
  addrinfo* found = nullptr;
  int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
  {
    std::lock_guard<std::mutex> lock(Running().mutex);
    auto running = Running().byName.find(key);
    if (running != Running().byName.end() && running->second == lookup)
      Running().byName.erase(running);
  }
  std::lock_guard<std::mutex> lock(lookup->mutex);
  lookup->status = status;
  lookup->addresses.first = found;
  lookup->done = true;
  lookup->finished.notify_all();
}

// The lookup of host and port under way, or a new one started. False when
// no thread could be started for it.
bool JoinOrStartLookup(const std::string& host, const std::string& port,
                       std::shared_ptr<Lookup>* lookup) {
  const std::string key = host + " " + port;
  std::lock_guard<std::mutex> lock(Running().mutex);
  auto running = Running().byName.find(key);
  if (running != Running().byName.end()) {
    *lookup = running->second;
    return true;
  }
  auto fresh = std::make_shared<Lookup>();
  try {
    std::thread(RunLookup, key, fresh, host, port).detach();
  } catch (const std::system_error&) {
    return false;
  }
  Running().byName[key] = fresh;
  *lookup = fresh;
  return true;
}

// Resolves host into addresses, before the deadline. A numeric address
// needs no lookup and no thread.
bool Resolve(const std::string& host, const std::string& port, Clock::time_point deadline,
             std::shared_ptr<Lookup>* result, ConnectFailure* failure) {
  auto numericLookup = std::make_shared<Lookup>();
  addrinfo numeric = LookupHints(AI_NUMERICHOST);
  if (getaddrinfo(host.c_str(), port.c_str(), &numeric, &numericLookup->addresses.first) == 0) {
    *result = numericLookup;
    return true;
  }
  std::shared_ptr<Lookup> lookup;
  if (!JoinOrStartLookup(host, port, &lookup)) {
    *failure = {ERROR_NOT_ENOUGH_MEMORY, "no thread for the name lookup"};
    return false;
  }
  std::unique_lock<std::mutex> lock(lookup->mutex);
  if (!lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; })) {
    *failure = {ERROR_SEM_TIMEOUT, "timed out looking up the name"};
    return false;
  }
  if (lookup->status != 0) {
    *failure = {ERROR_BAD_NETPATH, LookupCause(lookup->status)};
    return false;
  }
  *result = lookup;
  return true;
}

ConnectFailure FailureFromErrno(int error_number) {
  switch (error_number) {
    case ECONNREFUSED:
      return {ERROR_CONNECTION_REFUSED, "connection refused"};
    case ETIMEDOUT:
      return {ERROR_SEM_TIMEOUT, "timed out"};
    default: {
      std::string cause = std::strerror(error_number);
      if (!cause.empty()) cause[0] = static_cast<char>(std::tolower(cause[0]));
      return {ErrorFromErrno(error_number), cause};
    }
  }
}

void TuneConnection(int fd) {
  // Commands are a few bytes each and wait for their answer: send at once.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds, sizeof(int));
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds, sizeof(int));
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof(int));
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUnacknowledgedLimitMs,
             sizeof kUnacknowledgedLimitMs);
}

// One address: the connected socket, or -1 with the errno of the failure.
int ConnectTo(const addrinfo& address, Clock::time_point deadline, int* error_number) {
  int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                  address.ai_protocol);
  if (fd < 0) {
    *error_number = errno;
    return -1;
  }
  int status = connect(fd, address.ai_addr, address.ai_addrlen);
  if (status != 0 && errno == EINPROGRESS) {
    int ready = WaitForSocket(fd, POLLOUT, deadline);
    socklen_t length = sizeof *error_number;
    if (ready < 0) {
      *error_number = errno;
    } else if (ready == 0) {
      *error_number = ETIMEDOUT;
    } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, error_number, &length) != 0) {
      *error_number = errno;
    }
    status = *error_number == 0 ? 0 : -1;
  } else if (status != 0) {
    *error_number = errno;
  }
  if (status != 0) {
    close(fd);
    return -1;
  }
  TuneConnection(fd);
  return fd;
}

}  // namespace

int WaitForSocket(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    Clock::duration left = std::max(Clock::duration::zero(), deadline - Clock::now());
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec timeout = {static_cast<time_t>(nanoseconds / 1000000000),
                        static_cast<long>(nanoseconds % 1000000000)};
    pollfd watched = {fd, events, 0};
    int ready = ppoll(&watched, 1, &timeout, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready;
    return watched.revents;
  }
}

int ConnectBefore(const std::string& host, const std::string& port, Clock::time_point deadline,
                  ConnectFailure* failure) {
  std::shared_ptr<Lookup> lookup;
  if (!Resolve(host, port, deadline, &lookup, failure)) return -1;
  int error_number = ETIMEDOUT;
  // Each address in turn, as long as time is left: a name may stand for an
  // IPv6 and an IPv4 address, and only one of them may be served.
  for (addrinfo* address = lookup->addresses.first; address != nullptr;
       address = address->ai_next) {
    if (Clock::now() >= deadline) break;
    int fd = ConnectTo(*address, deadline, &error_number);
    if (fd >= 0) return fd;
  }
  *failure = FailureFromErrno(error_number);
  return -1;
}

}  // namespace ports
