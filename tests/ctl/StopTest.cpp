// Ctrl-C and SIGTERM end every command soon, with the shell's status, also
// where the program waits on something that never comes: an open that a
// silent host holds, a console that answers slowly, a line that takes no
// more bytes. set and restore let the command in flight go out whole.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "tests/ctl/CtlFixture.h"
#include "tests/support/SilentListener.h"

namespace {

using namespace std::chrono_literals;
using Commands = std::vector<std::string>;

// The bound of every wait here is a safety net against a hang, not a timing
// target: an obeyed stop ends at once.
const auto SafetyLimit = 10s;

struct StopCase {
  int signal;
  int status;
};
const StopCase StopCases[] = {{SIGINT, 130}, {SIGTERM, 143}};

// True once the process has its own handlers of SIGINT and SIGTERM, so that
// a signal asks it to stop instead of killing it outright.
bool CatchesStopSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 7, "SigCgt:") != 0) continue;
    const unsigned long long caught = std::strtoull(line.c_str() + 7, nullptr, 16);
    const unsigned long long wanted = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
    return (caught & wanted) == wanted;
  }
  return false;
}

// A pseudo-terminal whose far end reads nothing, with its queue toward the
// far end full: a write on it waits for room that never comes.
class FullLine {
 public:
  FullLine() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    path_ = ptsname(master_);
    const int slave = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) return;
    termios raw;
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    // Until not one more byte fits, also once the terminal has moved what it
    // holds along toward the far end: room it makes so wakes the poll.
    for (int round = 0; round < 100 && Fill(slave) > 0; ++round) {
      pollfd room{slave, POLLOUT, 0};
      poll(&room, 1, 20);
    }
    close(slave);
  }
  ~FullLine() {
    if (master_ >= 0) close(master_);
  }
  const std::string& Path() const { return path_; }
  bool Ready() const { return !path_.empty(); }

 private:
  // Writes big pieces, then single bytes, while they fit; how many went in.
  static size_t Fill(int fd) {
    const std::string piece(4096, 'x');
    size_t filled = 0;
    for (ssize_t put; (put = write(fd, piece.data(), piece.size())) > 0;)
      filled += static_cast<size_t>(put);
    while (write(fd, "x", 1) == 1) ++filled;
    return filled;
  }

  int master_ = -1;
  std::string path_;
};

// Whether process `pid` has a socket of its own to 127.0.0.1:`port`, its
// connection under way or made: the kernel's table of connections names the
// socket's inode, and the process's descriptors name theirs.
bool ConnectsTo(pid_t pid, int port) {
  std::set<std::string> inodes;
  std::error_code error;
  for (const auto& fd :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
  }
  char remote[16];
  snprintf(remote, sizeof remote, "0100007F:%04X", port);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, rem, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> rem >> state >> queues >> timer >> retransmits >> uid >> timeout >>
        inode;
    if (rem == remote && inodes.count(inode) != 0) return true;
  }
  return false;
}

// Writes `text` into the line from the program's side, as the program would.
bool WriteFromTheProgramsSide(const std::string& device, const std::string& text) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

class StopTest : public CtlTest {
 protected:
  // Starts brennick-ctl, waits until it catches the stop signals and is at
  // the point that `reached` tells of, then sends `signal`; its exit status.
  std::optional<ExitStatus> StopWhileRunning(const std::vector<std::string>& arguments, int signal,
                                             const std::function<bool(pid_t)>& reached) {
    ChildProcess ctl;
    Start(&ctl, arguments, "stopped");
    if (!WaitFor([&] { return CatchesStopSignals(ctl.Pid()) && reached(ctl.Pid()); }, SafetyLimit))
      return std::nullopt;
    ctl.Signal(signal);
    return ctl.WaitForExit(SafetyLimit);
  }
};

}  // namespace

// A host that takes no connection holds the open for its whole limit of 2 s;
// before a stop was obeyed there, the command ran on into "timed out" and
// ended with 2.
TEST_F(StopTest, AStopEndsAnOpenThatASilentHostHolds) {
  test_peer::SilentListener host;
  ASSERT_NE(host.Port(), 0);
  const std::string port = "tcp:127.0.0.1:" + std::to_string(host.Port());
  const std::string file = WriteFile("studio.conf", "ch1=line\n");
  for (const StopCase& c : StopCases) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"--port", port, "show"},
          std::vector<std::string>{"--port", port, "restore", file}}) {
      SCOPED_TRACE(command[2] + " stopped by signal " + std::to_string(c.signal));
      std::optional<ExitStatus> status = StopWhileRunning(
          command, c.signal, [&](pid_t pid) { return ConnectsTo(pid, host.Port()); });
      ASSERT_TRUE(status) << "never connecting, or still running after the stop";
      EXPECT_TRUE(status->exited);
      EXPECT_EQ(status->code, c.status);
      EXPECT_EQ(Errors("stopped"), "") << "a stop is no failure to report";
    }
  }
}

// Every read of a console that answers only every second read waits out its
// reply and the late reply after it: a show takes seconds, and a stop ends
// it between two waits, with nothing said about the console.
TEST_F(StopTest, AStopEndsTheReadsOfASlowConsole) {
  sim::Misbehaviour halfDeaf;
  halfDeaf.answer_every = 2;
  StartConsole(0, {}, halfDeaf);
  for (const StopCase& c : StopCases) {
    SCOPED_TRACE(c.signal);
    const size_t before = Console(0).CommandCount();
    std::optional<ExitStatus> status = StopWhileRunning(
        {"show"}, c.signal, [&](pid_t) { return Console(0).CommandCount() > before; });
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, c.status);
    EXPECT_EQ(Output("stopped"), "");
    EXPECT_EQ(Errors("stopped"), "");
  }
  for (const std::string& command : NewCommands(0))
    EXPECT_EQ(command.compare(0, 3, "RM "), 0) << command;
}

// The very first command has its write limit: a line that takes no more
// bytes fails the port after 2 s instead of holding the program for good,
// and a stop ends the wait at once.
TEST_F(StopTest, AWriteTheLineDoesNotTakeEndsAtItsLimitOrAtAStop) {
  FullLine line;
  ASSERT_TRUE(line.Ready());
  CtlResult shown = Run({"--port", line.Path(), "show"}, SafetyLimit);
  ASSERT_TRUE(shown.finished) << "the write waited without a limit";
  EXPECT_EQ(shown.code, 2);
  EXPECT_NE(shown.err.find("the port failed"), std::string::npos) << shown.err;

  // Once the line is open, the first command's write waits for room.
  std::optional<ExitStatus> status =
      StopWhileRunning({"--port", line.Path(), "show"}, SIGINT,
                       [&](pid_t) { return IsMarkedExclusive(line.Path()); });
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 130);
}

// Stopped between its commands, set sends the one in flight whole and no
// other, and says how far it got. Two phones switched off make four commands
// with half a second before each save; the stop comes right after the first.
TEST_F(StopTest, SetStoppedBetweenItsCommandsSendsNoMore) {
  sim::ConsoleSim& console = StartConsole(0, {{0x34A, 4}});
  ChildProcess set;
  Start(&set, {"set", "phone1=off", "phone2=off"}, "set");
  Commands sent;
  while (sent.empty()) {
    std::optional<std::string> command = console.WaitForCommand(SafetyLimit);
    ASSERT_TRUE(command) << "the plan never started";
    if (command->compare(0, 3, "RM ") != 0) sent.push_back(*command);
  }
  set.Signal(SIGINT);
  std::optional<ExitStatus> status = set.WaitForExit(SafetyLimit);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 130);
  // Whatever went out before the end reaches the console before a marker
  // written after it.
  const std::string marker = "RM 7FFF!";
  ASSERT_TRUE(WriteFromTheProgramsSide(console.SlavePath(), marker));
  for (;;) {
    std::optional<std::string> command = console.WaitForCommand(SafetyLimit);
    ASSERT_TRUE(command) << "the marker never came";
    if (*command == marker) break;
    if (command->compare(0, 3, "RM ") != 0) sent.push_back(*command);
  }

  const Commands plan = {"WM 0348 00FF!", "SV!", "WM 034A 00FF!", "SV!"};
  ASSERT_LT(sent.size(), plan.size()) << "the stop came a second before the last command";
  EXPECT_EQ(sent, Commands(plan.begin(), plan.begin() + static_cast<long>(sent.size())));
  EXPECT_NE(Errors("set").find("stopped after " + std::to_string(sent.size()) + " of 4 commands"),
            std::string::npos)
      << Errors("set");
}
