// Name lookups under the test's control, with the system's own resolver: the
// test process gets network and mount namespaces of its own, with only its
// loopback interface up, and a resolver configuration that sends every name
// that /etc/hosts does not know to a name server of the test's own on
// 127.0.0.1. That server answers chosen names, late if asked to, and never
// answers the others, as a name server that is down or cut off.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace test_peer {

// Enters the private namespaces; only while the process has one thread.
// False, with `why`, where the machine does not allow it.
bool EnterPrivateNetwork(std::string* why);
// Whether EnterPrivateNetwork succeeded, and why not.
bool PrivateNetworkReady(std::string* why);

class TestNameServer {
 public:
  TestNameServer();
  ~TestNameServer();
  TestNameServer(const TestNameServer&) = delete;
  TestNameServer& operator=(const TestNameServer&) = delete;

  bool Serving() const { return fd_ >= 0; }
  // `name` is 127.0.0.1, told `delay` after each question; every other name
  // goes unanswered.
  void Answer(const std::string& name, std::chrono::milliseconds delay);
  // How many questions for the IPv4 address of `name` came so far: one for
  // each lookup of it.
  int AddressQuestions(const std::string& name);

 private:
  void Serve();

  int fd_ = -1;
  int stop_fd_ = -1;
  std::mutex mutex_;
  std::map<std::string, std::chrono::milliseconds> answers_;
  std::map<std::string, int> questions_;
  std::thread thread_;
};

}  // namespace test_peer
