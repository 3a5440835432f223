// brennick-ctl.exe under Wine beside the Linux brennick-ctl: the same runs
// against stand-in consoles in the same state, on COM1 to COM4 of the test
// run's Wine prefix for the one and by BRENNICK_COMn for the other, end with
// the same status, print the same, and send the console the same commands.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/ConsoleSim.h"
#include "tests/support/ChildProcess.h"

using namespace std::chrono_literals;

namespace {

const std::string WinePrefixScript = WINE_PREFIX_SCRIPT;
const std::string WineRun = WINE_RUN_DIR;
const std::string WindowsBuild = WINDOWS_BUILD_DIR;
const std::string LinuxProgram = BRENNICK_CTL_PROGRAM;

enum class Platform { kLinux, kWindows };

const char* NameOf(Platform platform) { return platform == Platform::kLinux ? "Linux" : "Windows"; }

// The four consoles of a case: their registers on top of the start state,
// and which of them answers nothing.
struct Consoles {
  std::vector<sim::RegisterSetting> registers;
  int silent = 0;  // 1 to 4; 0: all answer
};

struct RunResult {
  int code = -1;
  std::string out;
  std::chrono::milliseconds took{0};
};

// A run's output as compared: its lines as Linux ends them.
std::string Comparable(const std::string& text) {
  std::string lines;
  for (char c : text)
    if (c != '\r') lines += c;
  return lines;
}

// One platform's side of a case: its own folder, its four consoles, and
// brennick-ctl run in that folder.
class Side {
 public:
  Side(Platform platform, const Consoles& consoles) : platform_(platform) {
    char pattern[] = "/tmp/brennick-ctl-wine-XXXXXX";
    if (mkdtemp(pattern) != nullptr) folder_ = pattern;
    for (int port = 1; port <= 4; ++port) {
      sim::SimOptions options;
      if (platform == Platform::kWindows)
        options.link_path = WineRun + "/COM" + std::to_string(port);
      options.registers = consoles.registers;
      options.misbehaviour.silent = consoles.silent == port;
      consoles_.push_back(std::make_unique<sim::ConsoleSim>(options));
      started_ = consoles_.back()->Start() && started_;
    }
  }
  ~Side() {
    for (auto& console : consoles_) console->Stop();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  bool Ready() const { return started_ && !folder_.empty(); }
  sim::ConsoleSim& Console(int port) { return *consoles_[port - 1]; }
  std::string Folder() const { return folder_; }

  ChildOptions Options(const std::vector<std::string>& arguments, const std::string& name) const {
    ChildOptions options;
    if (platform_ == Platform::kLinux) {
      options.argv = {LinuxProgram};
      for (int port = 1; port <= 4; ++port)
        options.environment["BRENNICK_COM" + std::to_string(port)] =
            consoles_[port - 1]->SlavePath();
      options.environment["BRENNICK_JOURNAL"] = folder_ + "/journal.jsonl";
      options.environment["XDG_CONFIG_HOME"] = folder_ + "/config";
    } else {
      options.argv = {WinePrefixScript, "run", WineRun, WindowsBuild + "/brennick-ctl.exe"};
      // Wine's drive Z: is the machine's root.
      std::string journal = "Z:" + folder_ + "/journal.jsonl";
      for (char& c : journal)
        if (c == '/') c = '\\';
      options.environment["BRENNICK_JOURNAL"] = journal;
    }
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment["TZ"] = "UTC";
    options.environment["LC_ALL"] = "C.UTF-8";
    options.working_directory = folder_;
    options.output_file = folder_ + "/" + name + ".out";
    options.error_file = folder_ + "/" + name + ".err";
    return options;
  }

  RunResult Run(const std::vector<std::string>& arguments) {
    ChildProcess child;
    RunResult result;
    const std::string name = "run" + std::to_string(++runs_);
    const auto start = std::chrono::steady_clock::now();
    if (!child.Start(Options(arguments, name))) return result;
    std::optional<ExitStatus> status = child.WaitForExit(60s);
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    child.Kill();
    result.code = status && status->exited ? status->code : -1;
    result.out = Comparable(ReadWholeFile(folder_ + "/" + name + ".out"));
    if (result.code != 0 && result.code != 5)
      result.out += "[stderr] " + Comparable(ReadWholeFile(folder_ + "/" + name + ".err"));
    return result;
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
  }

 private:
  Platform platform_;
  std::string folder_;
  std::vector<std::unique_ptr<sim::ConsoleSim>> consoles_;
  bool started_ = true;
  int runs_ = 0;
};

// The runs of one case, one after the other in one folder; the last one's
// result is compared, every one's status is.
struct Case {
  const char* name;
  Consoles consoles;
  std::vector<std::vector<std::string>> runs;
  std::vector<int> codes;
};

const char FourConsoles[] =
    "studio1 COM1 plan.conf\n"
    "studio2 COM2 plan.conf\n"
    "studio3 COM3 plan.conf\n"
    "studio4 COM4 plan.conf\n";

// 0x326 = 0x0004: channel 3 alone on its digital input, a state a setting
// file can give (the stand-in starts with channel 9 digital as well).
const sim::RegisterSetting OneDigital = {0x326, 0x0004};

const Case Cases[] = {
    {"show", {}, {{"show"}}, {0}},
    // 0x326 = 0x0100: channel 9 digital, which channel 3's digital input
    // puts back on analog.
    {"set with a partner reset", {{{0x326, 0x0100}}}, {{"set", "ch3=digital"}, {"show"}}, {0, 0}},
    {"backup, then restore to another console",
     {{OneDigital}},
     {{"set", "phone1=ch4", "tally=pulsed"},
      {"backup", "studio.conf"},
      {"--port", "COM2", "restore", "studio.conf"},
      {"--port", "COM2", "show"}},
     {0, 0, 0, 0}},
    {"diff of a console set as its file",
     {{OneDigital}},
     {{"backup", "studio.conf"}, {"diff", "studio.conf"}},
     {0, 0}},
    {"diff of a console that differs from its file",
     {{OneDigital}},
     {{"backup", "studio.conf"}, {"set", "phone2=ch7"}, {"diff", "studio.conf"}},
     {0, 0, 5}},
    {"check of four consoles, one silent",
     {{OneDigital}, 4},
     {{"backup", "plan.conf"},
      {"--port", "COM3", "set", "autocue=on"},
      {"check", "--plugin", "--timeout", "5", "site.facility"}},
     {0, 0, 2}},
};

RunResult RunCase(Platform platform, const Case& c, std::vector<std::string>* commands) {
  Side side(platform, c.consoles);
  EXPECT_TRUE(side.Ready()) << NameOf(platform);
  side.Write("site.facility", FourConsoles);
  RunResult last;
  for (size_t i = 0; i < c.runs.size(); ++i) {
    last = side.Run(c.runs[i]);
    EXPECT_EQ(last.code, c.codes[i]) << NameOf(platform) << " run " << i << ": " << last.out;
  }
  for (int port = 1; port <= 4; ++port)
    for (const std::string& command : side.Console(port).CommandsSoFar())
      commands->push_back("COM" + std::to_string(port) + " " + command);
  return last;
}

TEST(CtlUnderWineTest, EachRunEndsAsOnLinux) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> linuxCommands, windowsCommands;
    const RunResult onLinux = RunCase(Platform::kLinux, c, &linuxCommands);
    const RunResult onWindows = RunCase(Platform::kWindows, c, &windowsCommands);
    EXPECT_EQ(onWindows.code, onLinux.code);
    EXPECT_EQ(onWindows.out, onLinux.out);
    // The partner reset and the reads leave in the same order; a check's
    // consoles are read at once, so only the commands of each are compared.
    std::sort(linuxCommands.begin(), linuxCommands.end());
    std::sort(windowsCommands.begin(), windowsCommands.end());
    EXPECT_EQ(windowsCommands, linuxCommands);
    std::cout << "[ times    ] " << c.name << ": Linux " << onLinux.took.count()
              << " ms, Windows under Wine " << onWindows.took.count() << " ms\n";
  }
}

// The readable journal line without its time and the device in brackets,
// which differ between the platforms: "alice@desk3 brennick-ctl COM1
// phone1: ch3 -> ch4".
std::vector<std::string> JournalChanges(const std::string& text) {
  std::vector<std::string> changes;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Past the date and the time.
    for (int field = 0; field < 2; ++field) line.erase(0, line.find(' ') + 1);
    const size_t open = line.find(" (");
    if (open != std::string::npos) line.erase(open, line.find(')', open) + 1 - open);
    changes.push_back(line);
  }
  std::sort(changes.begin(), changes.end());
  return changes;
}

TEST(CtlUnderWineTest, TwoWritersAtOnceEachLeaveTheirJournalLine) {
  std::vector<std::string> seen[2];
  for (Platform platform : {Platform::kLinux, Platform::kWindows}) {
    SCOPED_TRACE(NameOf(platform));
    Side side(platform, {});
    ASSERT_TRUE(side.Ready());
    const int rounds = 3;
    for (int round = 0; round < rounds; ++round) {
      ChildProcess first, second;
      ASSERT_TRUE(first.Start(side.Options(
          {"--port", "COM1", "set", "phone1=ch" + std::to_string(4 + round)}, "first")));
      ASSERT_TRUE(second.Start(side.Options(
          {"--port", "COM2", "set", "phone2=ch" + std::to_string(7 + round)}, "second")));
      for (ChildProcess* writer : {&first, &second}) {
        std::optional<ExitStatus> status = writer->WaitForExit(60s);
        ASSERT_TRUE(status && status->exited);
        EXPECT_EQ(status->code, 0);
      }
    }
    const RunResult journal = side.Run({"journal"});
    EXPECT_EQ(journal.code, 0) << journal.out;
    seen[platform == Platform::kWindows] = JournalChanges(journal.out);
    EXPECT_EQ(seen[platform == Platform::kWindows].size(), 2u * rounds) << journal.out;
  }
  // The user and the machine are named by each platform's own calls.
  auto withoutWho = [](std::vector<std::string> lines) {
    for (std::string& line : lines) line.erase(0, line.find(' ') + 1);
    return lines;
  };
  EXPECT_EQ(withoutWho(seen[1]), withoutWho(seen[0]));
}

TEST(CtlUnderWineTest, CtrlCEndsTheReadOfASilentConsole) {
  for (Platform platform : {Platform::kLinux, Platform::kWindows}) {
    SCOPED_TRACE(NameOf(platform));
    Consoles consoles;
    consoles.silent = 1;
    Side side(platform, consoles);
    ASSERT_TRUE(side.Ready());
    ChildProcess ctl;
    ASSERT_TRUE(ctl.Start(side.Options({"show"}, "show")));
    // Its first read is out and waits for a reply that never comes.
    ASSERT_TRUE(WaitFor([&] { return !side.Console(1).CommandsSoFar().empty(); }, 30s));
    // Under Wine, SIGINT reaches the program as the console's Ctrl-C event.
    const auto asked = std::chrono::steady_clock::now();
    ctl.Signal(SIGINT);
    std::optional<ExitStatus> status = ctl.WaitForExit(30s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 130);
    std::cout << "[ times    ] Ctrl-C on " << NameOf(platform) << ": ended " << took.count()
              << " ms after it\n";
  }
}

TEST(CtlUnderWineTest, ThePackageForWindowsHoldsTheProgramItsManualAndAReadme) {
  const ToolResult version = RunTool({LinuxProgram, "--version"}, {}, 30s);
  ASSERT_EQ(version.code, 0);
  const std::string number = version.output.substr(version.output.rfind(' ') + 1);
  const std::string name =
      "brennick-console-setup-" + number.substr(0, number.size() - 1) + "-win64";
  char pattern[] = "/tmp/brennick-package-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const ToolResult unpacked =
      RunTool({"/usr/bin/unzip", "-q", WindowsBuild + "/" + name + ".zip", "-d", folder}, {}, 30s);
  EXPECT_EQ(unpacked.code, 0) << unpacked.output << " (scripts/windows makes the package)";
  const std::string unpackedFolder = folder + "/" + name;
  EXPECT_NE(ReadWholeFile(unpackedFolder + "/README.txt").find("%APPDATA%"), std::string::npos);
  EXPECT_NE(ReadWholeFile(unpackedFolder + "/brennick-ctl.txt").find("EXIT STATUS"),
            std::string::npos);
  const ToolResult onWindows =
      RunTool({WinePrefixScript, "run", WineRun, unpackedFolder + "/brennick-ctl.exe", "--version"},
              {}, 30s);
  EXPECT_EQ(onWindows.code, 0);
  EXPECT_EQ(Comparable(onWindows.output), version.output);
  std::filesystem::remove_all(folder);
}

}  // namespace
