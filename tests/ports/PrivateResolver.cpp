/*
 * Puts the process into user, mount and network namespaces of its own, lays its own resolver files
 * over the system's and answers DNS questions over UDP on 127.0.0.1. EnterPrivateNetwork has to
 * succeed first: it brings the loopback up, sends lookups to that address and gives the rights to
 * bind port 53. Each TestNameServer that gets the port then runs Serve on one thread, which holds
 * late replies in a queue ordered by time. That thread shares the answers and the question counts
 * with its callers under mutex_, and the destructor wakes it through stop_fd_.
 */
#include "tests/ports/PrivateResolver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace test_peer {
namespace {

using Clock = std::chrono::steady_clock;

bool Ready = false;
std::string NotReadyBecause = "the private network was not set up";

const uint16_t DnsPort = 53;
const uint16_t TypeA = 1;

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  return static_cast<bool>(file.flush());
}

bool Fail(std::string* why, const std::string& what) {
  *why = what + ": " + std::strerror(errno);
  return false;
}

bool BringLoopbackUp(std::string* why) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail(why, "socket");
  ifreq request = {};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags |= IFF_UP;
  up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  return up || Fail(why, "bringing lo up");
}

// The system's files, replaced for this process alone.
bool ReplaceSystemFiles(std::string* why) {
  char folder[] = "/tmp/brennick-resolver-XXXXXX";
  if (mkdtemp(folder) == nullptr) return Fail(why, "mkdtemp");
  const std::string base = folder;
  // With attempts:1 a lookup asks once and then waits, so the count of questions matches the count
  // of lookups.
  const struct {
    const char* system;
    const char* text;
  } files[] = {
      {"/etc/resolv.conf", "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n"},
      {"/etc/nsswitch.conf", "hosts: files dns\n"},
      {"/etc/hosts", "127.0.0.1 localhost\n"},
  };
  for (const auto& file : files) {
    const std::string own = base + std::strrchr(file.system, '/');
    if (!WriteText(own, file.text)) return Fail(why, "writing " + own);
    if (mount(own.c_str(), file.system, nullptr, MS_BIND, nullptr) != 0)
      return Fail(why, std::string("bind mount over ") + file.system);
  }
  return true;
}

// The question's name as dotted text, and the offset past its type and
// class; 0 when the packet is no question.
size_t ReadQuestion(const std::vector<uint8_t>& packet, std::string* name, uint16_t* type) {
  size_t at = 12;
  name->clear();
  while (at < packet.size() && packet[at] != 0) {
    const size_t length = packet[at++];
    // Labels are at most 63 bytes long; a larger value marks something other than plain text, and
    // a length past the end would read outside the packet.
    if (length > 63 || at + length > packet.size()) return 0;
    if (!name->empty()) *name += '.';
    name->append(reinterpret_cast<const char*>(&packet[at]), length);
    at += length;
  }
  // Needs the closing zero, two bytes of type and two of class. For studio3 the length stands at
  // 12, the letters at 13 to 19, the zero at 20 and the type at 21, and the result is 25.
  if (at + 5 > packet.size()) return 0;
  at += 1;
  *type = static_cast<uint16_t>(packet[at] << 8 | packet[at + 1]);
  return at + 4;
}

// The answer to a question: 127.0.0.1 for an address, no data for any other
// type.
std::vector<uint8_t> Reply(const std::vector<uint8_t>& question, size_t end, uint16_t type) {
  // Keeps the question's ID, by which the resolver matches the reply, and cuts off records after
  // the question; the counts below are cleared to agree.
  std::vector<uint8_t> reply(question.begin(), question.begin() + static_cast<long>(end));
  reply[2] = 0x81;  // a response, recursion desired
  reply[3] = 0x80;  // recursion available, no error
  reply[6] = 0;
  reply[7] = type == TypeA ? 1 : 0;
  for (int i = 8; i < 12; ++i) reply[i] = 0;
  if (type == TypeA) {
    const uint8_t answer[] = {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 127, 0, 0, 1};
    reply.insert(reply.end(), std::begin(answer), std::end(answer));
  }
  return reply;
}

bool Enter(std::string* why) {
  // Read before unshare: until the maps are written, the new namespace shows the overflow IDs
  // instead.
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) return Fail(why, "unshare");
  // An unprivileged process may write gid_map only after setgroups is denied. "0 1000 1" makes
  // user 1000 outside root inside, for one ID.
  if (!WriteText("/proc/self/setgroups", "deny") ||
      !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return Fail(why, "mapping the user");
  // Nothing mounted here may reach the machine's own mounts.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Fail(why, "making the mounts private");
  return BringLoopbackUp(why) && ReplaceSystemFiles(why);
}

}  // namespace

bool EnterPrivateNetwork(std::string* why) {
  Ready = Enter(why);
  if (!Ready) NotReadyBecause = *why;
  return Ready;
}

bool PrivateNetworkReady(std::string* why) {
  if (!Ready) *why = NotReadyBecause;
  return Ready;
}

TestNameServer::TestNameServer() {
  fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(DnsPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
  // Without the port there is no thread, and Serving() is false.
  if (fd_ < 0) return;
  stop_fd_ = eventfd(0, EFD_CLOEXEC);
  thread_ = std::thread([this] { Serve(); });
}

TestNameServer::~TestNameServer() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    ssize_t written = write(stop_fd_, &one, sizeof one);
    (void)written;
    // The thread polls both descriptors, so they are closed only after it has ended.
    thread_.join();
  }
  if (stop_fd_ >= 0) close(stop_fd_);
  if (fd_ >= 0) close(fd_);
}

void TestNameServer::Answer(const std::string& name, std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[name] = delay;
}

int TestNameServer::AddressQuestions(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return questions_[name];
}

void TestNameServer::Serve() {
  struct Due {
    std::vector<uint8_t> reply;
    sockaddr_in to;
  };
  std::multimap<Clock::time_point, Due> due;
  for (;;) {
    int timeout = -1;
    if (!due.empty()) {
      const auto left = due.begin()->first - Clock::now();
      // The cast rounds down, so 1 is added: with 2.6 ms left, poll waits 3 ms rather than waking
      // early and spinning. The maximum keeps a long overdue reply from giving a negative, endless
      // timeout.
      timeout = static_cast<int>(std::max<long long>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1));
    }
    pollfd watched[2] = {{fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    poll(watched, 2, timeout);
    if (watched[1].revents & POLLIN) return;
    while (!due.empty() && due.begin()->first <= Clock::now()) {
      Due& answer = due.begin()->second;
      sendto(fd_, answer.reply.data(), answer.reply.size(), 0,
             reinterpret_cast<sockaddr*>(&answer.to), sizeof answer.to);
      due.erase(due.begin());
    }
    if (!(watched[0].revents & POLLIN)) continue;
    std::vector<uint8_t> packet(512);
    sockaddr_in from = {};
    socklen_t length = sizeof from;
    const ssize_t got =
        recvfrom(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
    // Covers a failed call, which gives -1, and packets shorter than the DNS header.
    if (got < 12) continue;
    packet.resize(static_cast<size_t>(got));
    std::string name;
    uint16_t type = 0;
    const size_t end = ReadQuestion(packet, &name, &type);
    if (end == 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // A lookup may also ask for an IPv6 address; counting only type A keeps it at one, answered or
    // not.
    if (type == TypeA) ++questions_[name];
    auto answer = answers_.find(name);
    if (answer == answers_.end()) continue;
    due.insert({Clock::now() + answer->second, Due{Reply(packet, end, type), from}});
  }
}

}  // namespace test_peer
