// The real program started and stopped as the engineer's desktop does it: it
// reads the port setting file of its working directory at start, and a
// termination request closes the window, so the file is written at exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const Program = BRENNICK_SETUP_PROGRAM;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// True once the process catches `signal`: the class library has taken over
// termination requests, so one sent now closes the window.
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signal - 1)) & 1;
  }
  return false;
}

// The program's exit status, or nothing when it had to be killed.
struct ProgramRun {
  bool exited = false;
  int code = -1;
  std::string output;
};

class StartStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brennick-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("BRENNICK_JOURNAL", (root / "journal.jsonl").c_str(), 1);
    for (int n = 1; n <= 4; ++n) {
      std::string name = "BRENNICK_COM" + std::to_string(n);
      std::string path = (root / ("COM" + std::to_string(n) + "-missing")).string();
      setenv(name.c_str(), path.c_str(), 1);
    }
  }
  void TearDown() override { fs::remove_all(root); }

  // Starts the program in `folder`, lets it run past its first connect
  // attempt, sends `signal` and waits for it to end.
  ProgramRun StartAndStop(const fs::path& folder, int signal) {
    fs::path output = root / "output.txt";
    pid_t pid = fork();
    if (pid == 0) {
      int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      if (chdir(folder.c_str()) != 0) _exit(126);
      execl(Program, Program, "--ignored", "argument", static_cast<char*>(nullptr));
      _exit(127);
    }
    ProgramRun run;
    if (pid < 0) return run;

    auto ready = std::chrono::steady_clock::now() + 10s;
    while (!Catches(pid, signal) && std::chrono::steady_clock::now() < ready)
      std::this_thread::sleep_for(20ms);
    // The first tick of the link supervisor comes about a second after start.
    std::this_thread::sleep_for(1500ms);
    kill(pid, signal);

    auto deadline = std::chrono::steady_clock::now() + 10s;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        run.output = Read(output);
        return run;
      }
      std::this_thread::sleep_for(20ms);
    }
    run.exited = WIFEXITED(status);
    run.code = run.exited ? WEXITSTATUS(status) : -1;
    run.output = Read(output);
    return run;
  }

  fs::path root;
};

TEST_F(StartStopTest, KeepsThePortAcrossARunWhateverEndsIt) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nothing: no file
    int signal;
    const char* after;
  } cases[] = {
      {"COM3 stored, SIGTERM", "2\r\n", SIGTERM, "2\r\n"},
      {"no file, SIGTERM", std::nullopt, SIGTERM, "0\r\n"},
      {"COM4 without line end, SIGINT", "3", SIGINT, "3\r\n"},
      {"COM2, SIGHUP", "1\r\n", SIGHUP, "1\r\n"},
      {"no such port", "7\r\n", SIGTERM, "0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = root / "work";
    fs::remove_all(folder);
    fs::create_directory(folder);
    if (c.before) Write(folder / "tesk.cfg", *c.before);

    ProgramRun run = StartAndStop(folder, c.signal);

    EXPECT_TRUE(run.exited) << "killed by the signal instead of closing its window\n" << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Read(folder / "tesk.cfg"), c.after);
  }
}

TEST_F(StartStopTest, ReadsAndWritesTheFileOfItsOwnWorkingDirectory) {
  fs::path first = root / "first";
  fs::path second = root / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  Write(first / "tesk.cfg", "1\r\n");
  Write(second / "tesk.cfg", "3 and more\r\n");

  ProgramRun run = StartAndStop(second, SIGTERM);

  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(Read(second / "tesk.cfg"), "3\r\n");
  EXPECT_EQ(Read(first / "tesk.cfg"), "1\r\n");
}

}  // namespace
