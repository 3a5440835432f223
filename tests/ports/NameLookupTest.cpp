// A network port's name is looked up at most once at a time: an attempt that
// finds the lookup of its name under way joins it, so a name server that does
// not answer costs one waiting thread, not one for every attempt (the lost
// port's retry makes one every 2 s).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "ports/NetworkConnect.h"
#include "tests/ports/PrivateResolver.h"

namespace {

using namespace std::chrono_literals;

int ThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// A listening socket on 127.0.0.1 whose queue takes every connection the
// test makes; it never accepts them.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd_, 64) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = std::to_string(ntohs(address.sin_port));
  }
  ~Listener() { close(fd_); }
  const std::string& Port() const { return port_; }

 private:
  int fd_ = -1;
  std::string port_;
};

class NameLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!test_peer::PrivateNetworkReady(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(names.Serving());
  }
  test_peer::TestNameServer names;
};

}  // namespace

TEST_F(NameLookupTest, AttemptsThatGiveUpLeaveOneLookupBehindNotOneEach) {
  const int before = ThreadCount();
  for (int attempt = 0; attempt < 10; ++attempt) {
    ports::ConnectFailure failure;
    EXPECT_EQ(
        ports::ConnectBefore("silent.studio.test", "4001", ports::Clock::now() + 100ms, &failure),
        -1);
    EXPECT_EQ(failure.cause, "timed out looking up the name");
  }
  EXPECT_LE(ThreadCount() - before, 1) << "a waiting thread for each attempt";
  EXPECT_EQ(names.AddressQuestions("silent.studio.test"), 1);
}

TEST_F(NameLookupTest, AttemptsAtOnceShareOneLookupAndItsAnswer) {
  Listener console;
  ASSERT_FALSE(console.Port().empty());
  names.Answer("studio3.test", 300ms);
  std::vector<int> connected(6, -1);
  std::vector<std::thread> attempts;
  for (int& fd : connected)
    attempts.emplace_back([&fd, &console] {
      ports::ConnectFailure failure;
      fd = ports::ConnectBefore("studio3.test", console.Port(), ports::Clock::now() + 5s, &failure);
    });
  for (std::thread& attempt : attempts) attempt.join();
  for (int fd : connected) {
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
  }
  EXPECT_EQ(names.AddressQuestions("studio3.test"), 1);

  // Once it has ended, the next attempt looks the name up afresh.
  ports::ConnectFailure failure;
  const int fd =
      ports::ConnectBefore("studio3.test", console.Port(), ports::Clock::now() + 5s, &failure);
  EXPECT_GE(fd, 0) << failure.cause;
  if (fd >= 0) close(fd);
  EXPECT_EQ(names.AddressQuestions("studio3.test"), 2);
}
