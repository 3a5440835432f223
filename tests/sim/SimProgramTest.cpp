// The program brennick-console-sim, run as a user runs it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <vector>

#include "tests/sim/SimOnLine.h"

// POSIX leaves this declaration to the program; the array is handed to posix_spawn so that the
// child gets the test's environment.
extern char** environ;

namespace simtest {
namespace {

// The program with its standard output and error on pipes.
class RunningSim {
 public:
  // Starts the program with its output and error on two pipes. If a pipe or the spawn fails, pid_
  // is -1 and started() returns false, so tests check that first.
  explicit RunningSim(std::vector<std::string> args) {
    args.insert(args.begin(), SIM_PROGRAM);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, so they are collected only after the insertion
    // above, which may move those strings.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made as descriptors
    // 1 and 2 do not inherit the flag.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (posix_spawn(&pid_, SIM_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write ends, or a read would never see the end of the stream after
    // the program exits.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }

  ~RunningSim() {
    // Once the exit status is known the process has been reaped and its number may belong to
    // another, so only an unreaped child is killed and waited for.
    if (pid_ > 0 && !exit_status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  bool started() const { return pid_ > 0; }

  // The next line of standard output, without its line feed.
  std::optional<std::string> OutputLine() {
    // The limit covers the whole line, however many chunks it comes in. Text after the line feed
    // stays in output_ for the next call.
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    for (;;) {
      const auto end = output_.find('\n');
      if (end != std::string::npos) {
        std::string line = output_.substr(0, end);
        output_.erase(0, end + 1);
        return line;
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      pollfd fd{out_, POLLIN, 0};
      // Short waits of 50 ms bring the loop back to the deadline check while the program is
      // silent.
      if (poll(&fd, 1, 50) <= 0) continue;
      char chunk[512];
      const ssize_t got = read(out_, chunk, sizeof chunk);
      if (got <= 0) return std::nullopt;
      output_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Collects what is in the pipe at this moment without waiting for more. For the complete text,
  // call it after WaitForExit: the end of the stream then makes read return 0 and ends the loop.
  std::string ErrorText() {
    std::string text;
    char chunk[512];
    pollfd fd{err_, POLLIN, 0};
    while (poll(&fd, 1, 0) > 0) {
      const ssize_t got = read(err_, chunk, sizeof chunk);
      if (got <= 0) break;
      text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
  }

  void Signal(int number) { kill(pid_, number); }

  // The exit status, or nothing if the program did not end within the limit.
  std::optional<int> WaitForExit() {
    // A process can be reaped only once, so later calls answer from the stored status.
    if (exit_status_) return exit_status_;
    const bool ended = Eventually([&] {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
      // Death by a signal is reported as shells do it: SIGKILL, number 9, gives 137, which cannot
      // be mistaken for the expected 0, 1 or 2.
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    });
    return ended ? exit_status_ : std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string output_;
  std::optional<int> exit_status_;
};

TEST(SimProgram, ServesAtItsLinkLogsToAFileAndCleansUpOnEachStopSignal) {
  for (const int stop_signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(stop_signal);
    // Each signal gets a new folder, so nothing left by the first run can satisfy the checks of
    // the second.
    ScratchFolder scratch;
    const std::string link = scratch / "COM1";
    const std::string log = scratch / "console.log";
    RunningSim program({"--link", link, "--log", log, "--set", "0x330=0x0BEE"});
    ASSERT_TRUE(program.started());
    const auto slave = program.OutputLine();
    ASSERT_TRUE(slave) << program.ErrorText();
    EXPECT_EQ(slave->rfind("/dev/pts/", 0), 0u) << *slave;
    // This is checked without waiting, so the link must already be in place when the path is
    // printed.
    EXPECT_EQ(LinkTarget(link), *slave);

    {
      // The inner scope closes the peer, and with it the line, before the stop signal is sent.
      PtyPeer peer(link);
      ASSERT_TRUE(peer.IsOpen()) << peer.Error();
      EXPECT_EQ(peer.Read(0x330), "0BEE\r");
    }
    std::string line;
    ASSERT_TRUE(Eventually([&] {
      // The file is opened anew at each try, because the log line may reach it later than the
      // answer reaches the peer.
      std::ifstream file(log);
      return static_cast<bool>(std::getline(file, line));
    }));
    EXPECT_TRUE(std::regex_match(line, std::regex(R"( *\d+ RM 0330!)"))) << line;

    program.Signal(stop_signal);
    EXPECT_EQ(program.WaitForExit(), 0);
    // symlink_status looks at the link itself. Following it would report a leftover link as gone
    // once its terminal no longer exists.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  }
}

TEST(SimProgram, WithoutALogFileTheLogFollowsThePathOnStandardOutput) {
  RunningSim program({"--reply", "lower"});
  ASSERT_TRUE(program.started());
  const auto slave = program.OutputLine();
  ASSERT_TRUE(slave) << program.ErrorText();
  PtyPeer peer(*slave);
  ASSERT_TRUE(peer.IsOpen()) << peer.Error();
  ASSERT_TRUE(peer.Write("WM 0100 00AB!"));
  EXPECT_EQ(peer.Read(0x100), "00ab\r");
  // The path was the first line of output, so the next two must be the logged commands in the
  // order they were sent.
  const auto first = program.OutputLine();
  const auto second = program.OutputLine();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(std::regex_match(*first, std::regex(R"( *\d+ WM 0100 00AB!)"))) << *first;
  EXPECT_TRUE(std::regex_match(*second, std::regex(R"( *\d+ RM 0100!)"))) << *second;
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(), 0);
}

// The log is begun afresh, but never through a link: a link in the log's
// place is refused, and the file it leads to keeps what it holds. A FIFO
// that nobody reads is refused at once rather than waited on.
TEST(SimProgram, ALogInTheShapeOfALinkOrAnUnreadFifoIsRefused) {
  ScratchFolder scratch;
  const std::string target = scratch / "precious.txt";
  std::ofstream(target) << "kept\n";
  const std::string link = scratch / "console.log";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string fifo = scratch / "console.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> refused[] = {
      {link, "it is a symbolic link, which is not followed"},
      {fifo, "not a regular file"},
  };
  for (const auto& [log, why] : refused) {
    SCOPED_TRACE(log);
    RunningSim program({"--log", log});
    ASSERT_TRUE(program.started());
    // A refused log file ends the program with status 1, while a bad flag gives 2.
    EXPECT_EQ(program.WaitForExit(), 1);
    EXPECT_EQ(program.ErrorText(), "brennick-console-sim: " + log + ": " + why + "\n");
  }
  // Reading the target back shows that it was not truncated through the link.
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept\n");
}

TEST(SimProgram, ABadFlagEndsItWithUsage) {
  RunningSim program({"--reply", "loud"});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.WaitForExit(), 2);
  const std::string error = program.ErrorText();
  EXPECT_NE(error.find("--reply"), std::string::npos) << error;
  EXPECT_NE(error.find("usage:"), std::string::npos) << error;
}

}  // namespace
}  // namespace simtest
