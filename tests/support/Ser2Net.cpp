/*
 * Runs ser2net as a child process and reports when every configured line accepts connections.
 * Start gives each line a port, writes a YAML configuration into a temporary directory, forks and
 * executes the program, then polls until all ports listen; Stop ends the child and reaps it. A
 * positive pid_ marks a running child, while ports_ and directory_ survive Stop so that a later
 * Start reuses them. The destructor stops the child before it removes the files.
 */
#include "tests/support/Ser2Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The protocol layers, outermost first, as ser2net's accepter setting takes them. com_port_control
// counts only when rfc2217 is set; a raw TCP line ignores it.
const char* AccepterOf(const Ser2NetOptions& line) {
  if (!line.rfc2217) return "tcp";
  return line.com_port_control ? "telnet(rfc2217),tcp" : "telnet,tcp";
}

}  // namespace

// Binds to port 0, which lets the kernel choose a free port, and reads the choice back with
// getsockname. Returns 0 on failure, the value Start takes for "no port yet".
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
    // State 0A is LISTEN; a mere connection from or to the port has another state.
    if (local == wanted && state == "0A") return true;
  }
  return false;
}

Ser2Net::Ser2Net(Ser2NetOptions line) : Ser2Net(std::vector<Ser2NetOptions>{line}) {}

// ports_ takes its size from lines_, as lines has been moved from by then; this needs lines_
// declared before ports_.
Ser2Net::Ser2Net(std::vector<Ser2NetOptions> lines)
    : lines_(std::move(lines)), ports_(lines_.size(), 0) {}

Ser2Net::~Ser2Net() {
  Stop();
  if (!directory_.empty()) {
    unlink((directory_ + "/ser2net.yaml").c_str());
    unlink((directory_ + "/ser2net.log").c_str());
    rmdir(directory_.c_str());
  }
}

std::string Ser2Net::PortName(size_t line) const {
  return std::string(lines_[line].rfc2217 ? "rfc2217" : "tcp") +
         ":127.0.0.1:" + std::to_string(ports_[line]);
}

bool Ser2Net::AllListening() const {
  for (int port : ports_) {
    if (!IsListening(port)) return false;
  }
  return true;
}

std::string Ser2Net::Output() const { return ReadWhole(directory_ + "/ser2net.log"); }

bool Ser2Net::WriteConfig(std::string* error) {
  if (directory_.empty()) {
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/brennick-ser2net-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      *error = "no temporary directory";
      return false;
    }
    directory_ = pattern;
  }
  std::ofstream config(directory_ + "/ser2net.yaml");
  config << "%YAML 1.1\n---\n";
  for (size_t i = 0; i < lines_.size(); ++i) {
    config << "connection: &line" << i << "\n"
           << "  accepter: " << AccepterOf(lines_[i]) << ",127.0.0.1," << ports_[i] << "\n"
           << "  connector: serialdev," << lines_[i].device << "," << lines_[i].line << ",local\n";
  }
  if (!config) *error = "cannot write the ser2net configuration";
  return static_cast<bool>(config);
}

bool Ser2Net::Start(std::string* error) {
  if (IsRunning()) return true;
  for (size_t i = 0; i < ports_.size(); ++i) {
    // Two asks in a row may give the same port back; each line needs its own.
    for (int tries = 0; ports_[i] == 0 && tries < 10; ++tries) {
      int port = FreeLocalPort();
      // A failed ask gives 0, which the search finds in ports_[i] itself, so it merely uses up a
      // try.
      if (std::find(ports_.begin(), ports_.end(), port) == ports_.end()) ports_[i] = port;
    }
    if (ports_[i] == 0) {
      *error = "no free port";
      return false;
    }
  }
  if (!WriteConfig(error)) return false;
  const std::string config = directory_ + "/ser2net.yaml";
  const std::string log = directory_ + "/ser2net.log";
  pid_ = fork();
  if (pid_ < 0) {
    *error = "fork failed";
    return false;
  }
  if (pid_ == 0) {
    // Appending keeps the output of earlier runs, so Output covers every start of this object.
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    // -d: stay in the foreground and log to standard output; -u: no UUCP
    // lock files, which need a system directory.
    execlp("ser2net", "ser2net", "-d", "-u", "-c", config.c_str(), static_cast<char*>(nullptr));
    // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers copied
    // from the test program; Start then sees the child end.
    _exit(127);
  }
  auto give_up_at = std::chrono::steady_clock::now() + kStartLimit;
  while (!AllListening()) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is reaped here, so its number must be forgotten before Stop could signal it.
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
  // This guard also protects other processes: kill with -1 or 0 would signal a whole set of them.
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
