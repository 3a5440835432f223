#include "tests/support/Ser2Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace test_peer {
namespace {

const auto kStartLimit = std::chrono::seconds(10);

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int FreeLocalPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

// Reads the kernel's table of TCP sockets rather than connecting: a
// connection would make ser2net open the device.
bool IsListening(int port) {
  char wanted[32];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    if (local == wanted && state == "0A") return true;
  }
  return false;
}

Ser2Net::Ser2Net(Ser2NetOptions options) : options_(std::move(options)) {}

Ser2Net::~Ser2Net() {
  Stop();
  if (!directory_.empty()) {
    unlink((directory_ + "/ser2net.yaml").c_str());
    unlink((directory_ + "/ser2net.log").c_str());
    rmdir(directory_.c_str());
  }
}

std::string Ser2Net::PortName() const {
  return std::string(options_.rfc2217 ? "rfc2217" : "tcp") + ":127.0.0.1:" +
         std::to_string(port_);
}

std::string Ser2Net::Output() const { return ReadWhole(directory_ + "/ser2net.log"); }

bool Ser2Net::WriteConfig(std::string* error) {
  if (directory_.empty()) {
    char pattern[] = "/tmp/brennick-ser2net-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      *error = "no temporary directory";
      return false;
    }
    directory_ = pattern;
  }
  std::ofstream config(directory_ + "/ser2net.yaml");
  config << "%YAML 1.1\n---\n"
         << "connection: &console\n"
         << "  accepter: " << (options_.rfc2217 ? "telnet(rfc2217),tcp" : "tcp")
         << ",127.0.0.1," << port_ << "\n"
         << "  connector: serialdev," << options_.device << "," << options_.line
         << ",local\n";
  if (!config) *error = "cannot write the ser2net configuration";
  return static_cast<bool>(config);
}

bool Ser2Net::Start(std::string* error) {
  if (IsRunning()) return true;
  if (port_ == 0) port_ = FreeLocalPort();
  if (port_ == 0 || !WriteConfig(error)) {
    if (error->empty()) *error = "no free port";
    return false;
  }
  const std::string config = directory_ + "/ser2net.yaml";
  const std::string log = directory_ + "/ser2net.log";
  pid_ = fork();
  if (pid_ < 0) {
    *error = "fork failed";
    return false;
  }
  if (pid_ == 0) {
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    // -d: stay in the foreground and log to standard output; -u: no UUCP
    // lock files, which need a system directory.
    execlp("ser2net", "ser2net", "-d", "-u", "-c", config.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  auto give_up_at = std::chrono::steady_clock::now() + kStartLimit;
  while (!IsListening(port_)) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      *error = "ser2net ended at start: " + Output();
      return false;
    }
    if (std::chrono::steady_clock::now() > give_up_at) {
      Stop();
      *error = "ser2net does not listen: " + Output();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void Ser2Net::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  auto give_up_at = std::chrono::steady_clock::now() + kStartLimit;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up_at) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

}  // namespace test_peer
