// The desktop entry's launcher picks the folder the program runs in: its own
// folder under the configuration folder, or, when there is none to use, the
// folder it was started in, with a line that says why. It runs here with an
// environment of nothing but what each case sets, as a bare session may.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const Launcher = BRENNICK_LAUNCHER;

struct LauncherRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the launcher in `folder` with exactly `environment`; its output and
// errors go to files in `scratch`.
LauncherRun RunLauncher(const fs::path& folder, const std::vector<std::string>& environment,
                        const fs::path& scratch) {
  const fs::path out = scratch / "out", err = scratch / "err";
  pid_t pid = fork();
  if (pid == 0) {
    int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 ||
        chdir(folder.c_str()) != 0)
      _exit(125);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(Launcher), nullptr};
    execve(Launcher, argv, envp.data());
    _exit(126);
  }
  LauncherRun run;
  waitpid(pid, &run.status, 0);
  run.out = Read(out);
  run.err = Read(err);
  return run;
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brennick-launcher-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = fs::canonical(pattern);
    fs::create_directories(root / "home");
    fs::create_directories(root / "started");
    fs::create_directories(root / "scratch");
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
};

TEST_F(LauncherTest, RunsTheProgramInItsConfigurationFolderOrSaysWhyNot) {
  const std::string app = "brennick-console-setup";
  std::ofstream(root / "not-a-folder") << "a file";
  const std::string path = "PATH=/usr/bin:/bin";
  const std::string home = "HOME=" + (root / "home").string();
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    fs::path folder;      // where the program must have run
    std::string message;  // the line the launcher must have said, or nothing
  } cases[] = {
      {"home only", {path, home}, root / "home/.config" / app, ""},
      {"configuration folder set",
       {path, home, "XDG_CONFIG_HOME=" + (root / "config home").string()},
       root / "config home" / app,
       ""},
      {"a relative configuration folder is ignored",
       {path, home, "XDG_CONFIG_HOME=relative"},
       root / "home/.config" / app,
       ""},
      {"configuration folder set, no home",
       {path, "XDG_CONFIG_HOME=" + (root / "config").string()},
       root / "config" / app,
       ""},
      {"neither home nor configuration folder",
       {path},
       root / "started",
       "brennick-console-setup: neither XDG_CONFIG_HOME nor HOME is set; keeping the port "
       "setting in " +
           (root / "started").string() + "\n"},
      {"an empty home and no configuration folder",
       {path, "HOME="},
       root / "started",
       "brennick-console-setup: neither XDG_CONFIG_HOME nor HOME is set; keeping the port "
       "setting in " +
           (root / "started").string() + "\n"},
      {"a configuration folder that cannot be made",
       {path, home, "XDG_CONFIG_HOME=" + (root / "not-a-folder").string()},
       root / "started",
       "brennick-console-setup: cannot use " + (root / "not-a-folder" / app).string() +
           "; keeping the port setting in " + (root / "started").string() + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherRun run = RunLauncher(root / "started", c.environment, root / "scratch");
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_EQ(run.out, c.folder.string() + "\n");
    // mkdir may say why before the launcher does.
    if (c.message.empty())
      EXPECT_EQ(run.err, "");
    else
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // The folders the launcher made are the user's alone.
  EXPECT_EQ(fs::status(root / "home/.config" / app).permissions() & fs::perms::all,
            fs::perms::owner_all);
}

}  // namespace
