/*
 * Runs the built program as a child process against simulated consoles and collects its output and
 * exit status. SetUp makes a temporary folder; Options turns that folder, the consoles and a run's
 * arguments into the child's command line, environment and redirections, both for runs awaited to
 * their end and for those left running. A console must be started before the run that uses it,
 * because Options takes its device path at that moment. TearDown stops the consoles and then
 * removes the folder.
 */
#include "tests/ctl/CtlFixture.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "protocol/RegisterMap.h"

void CtlTest::SetUp() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/brennick-ctl-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = pattern;
}

void CtlTest::TearDown() {
  for (auto& console : consoles_)
    if (console) console->Stop();
  std::filesystem::remove_all(folder_);
}

sim::ConsoleSim& CtlTest::StartConsole(int index,
                                       const std::vector<sim::RegisterSetting>& registers,
                                       const sim::Misbehaviour& misbehaviour,
                                       const sim::FaderMotionOptions& faders) {
  sim::SimOptions options;
  options.registers = registers;
  options.misbehaviour = misbehaviour;
  options.faders = faders;
  consoles_[index] = std::make_unique<sim::ConsoleSim>(options);
  // Not ASSERT_TRUE: that returns without a value, which a function returning a reference cannot
  // do.
  EXPECT_TRUE(consoles_[index]->Start()) << consoles_[index]->LastError();
  return *consoles_[index];
}

ChildOptions CtlTest::Options(const std::vector<std::string>& arguments,
                              const std::string& name) const {
  ChildOptions options;
  options.argv = {BRENNICK_CTL_PROGRAM};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  for (int port = 1; port <= 4; ++port) {
    const std::string missing = "/nonexistent/brennick-test-COM" + std::to_string(port);
    // consoles_ has slots for ports 1 and 2 only. With just console 0 started, COM1 gets its
    // pseudo-terminal and COM2 to COM4 get paths such as /nonexistent/brennick-test-COM2.
    const sim::ConsoleSim* console = port <= 2 ? consoles_[port - 1].get() : nullptr;
    options.environment["BRENNICK_COM" + std::to_string(port)] = unset_[port - 1] ? ""
                                                                 : console ? console->SlavePath()
                                                                           : missing;
  }
  options.environment["BRENNICK_JOURNAL"] = JournalPath();
  // Times are shown in the local zone, and names in the locale's character
  // set: the tests know them.
  options.environment["TZ"] = "UTC";
  options.environment["LC_ALL"] = "C";
  // Its own configuration folder: never the ports.conf of the user running
  // the tests.
  options.environment["XDG_CONFIG_HOME"] = folder_ + "/config";
  for (const auto& [name, value] : environment_) options.environment[name] = value;
  options.working_directory = folder_;
  options.output_file = folder_ + "/" + name + ".out";
  options.error_file = folder_ + "/" + name + ".err";
  return options;
}

CtlResult CtlTest::Run(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
  CtlResult result = RunToEnd(Options(arguments, "ctl"), limit);
  result.out = Output();
  return result;
}

CtlResult CtlTest::RunWithOutputTo(const std::string& output,
                                   const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds limit) {
  ChildOptions options = Options(arguments, "ctl");
  // Only standard output is moved; errors still go to ctl.err, where RunToEnd reads them.
  options.output_file = output;
  return RunToEnd(options, limit);
}

CtlResult CtlTest::RunToEnd(const ChildOptions& options, std::chrono::milliseconds limit) {
  ChildProcess ctl;
  CtlResult result;
  if (!ctl.Start(options)) return result;
  std::optional<ExitStatus> status = ctl.WaitForExit(limit);
  ctl.Kill();
  result.finished = status.has_value();
  // -1 stands both for a run out of time and for one that did not exit by itself; `finished` tells
  // the two apart.
  result.code = status && status->exited ? status->code : -1;
  result.err = Errors();
  return result;
}

void CtlTest::Start(ChildProcess* child, const std::vector<std::string>& arguments,
                    const std::string& name) {
  // A failure here ends only this helper, not the test that called it.
  ASSERT_TRUE(child->Start(Options(arguments, name)));
}

bool CtlTest::StartMonitor(ChildProcess* child, const std::string& name) {
  if (!child->Start(Options({"monitor"}, name))) return false;
  // Lines sent before it opened the port may go unread, so keep sending.
  return WaitFor(
      [&] {
        // Console 0 must be running already. As the line is sent again on each try, the output may
        // hold HERE more than once.
        consoles_[0]->SendLine("HERE");
        return Output(name).find("HERE") != std::string::npos;
      },
      std::chrono::seconds(10));
}

std::string CtlTest::Output(const std::string& name) const {
  return ReadWholeFile(folder_ + "/" + name + ".out");
}

std::string CtlTest::Errors(const std::string& name) const {
  return ReadWholeFile(folder_ + "/" + name + ".err");
}

std::vector<std::string> CtlTest::NewCommands(int index) {
  std::vector<std::string> all = consoles_[index]->CommandsSoFar();
  // seen_ counts the commands handed out so far: with 7 seen and 14 logged, the last 7 are
  // returned and seen_ becomes 14.
  std::vector<std::string> fresh(all.begin() + static_cast<long>(seen_[index]), all.end());
  seen_[index] = all.size();
  return fresh;
}

std::map<int, int> CtlTest::SettingRegisters(int index) {
  std::map<int, int> values;
  for (int address : {MicRegister, InputRegister, Phone1Register, Phone2Register, TallyRegister,
                      AutoCueRegister, InHandRegister})
    values[address] = consoles_[index]->Register(static_cast<std::uint16_t>(address));
  return values;
}

std::string CtlTest::WriteFile(const std::string& name, const std::string& text) const {
  const std::string path = folder_ + "/" + name;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void CtlTest::WritePortsConf(const std::string& text) const {
  // Must stay in step with the XDG_CONFIG_HOME that Options sets.
  std::filesystem::create_directories(folder_ + "/config/brennick-console-setup");
  std::ofstream(folder_ + "/config/brennick-console-setup/ports.conf") << text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // "a\n\nb" and "a\n\nb\n" both give three lines, the middle one empty; an empty text gives none.
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

bool IsMarkedExclusive(const std::string& device) {
  // As root the open succeeds even on a line marked exclusive.
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // For an ordinary user the mark itself makes the open fail with EBUSY; another error, such as a
  // missing device, counts as not marked.
  if (fd < 0) return errno == EBUSY;
  int exclusive = 0;
  const bool marked = ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
  close(fd);
  return marked;
}
