/*
 * Runs the program in a folder and on a display made for one test, and reads back what its
 * consoles received. SetUp points the four ports at paths where nothing exists; AddConsole puts a
 * console's link in place of one of them. StartProgram copies the port paths into the environment,
 * so consoles and paths must be settled before it is called. The waiting helpers ask a console's
 * command list again and again until it meets the condition or time runs out. TearDown gathers
 * evidence of a failure first and only then takes everything down.
 */
#include "tests/e2e/support/ProgramFixture.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void ProgramTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "brennick-e2e-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so `pattern` holds the real folder
  // afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  work_ = root_ / "work";
  fs::create_directory(work_);
  fs::create_directory(root_ / "runtime");
  // A runtime directory is expected to be open to its owner alone, mode 0700.
  fs::permissions(root_ / "runtime", fs::perms::owner_all);
  // A path such as COM3-missing keeps an unused port set but absent; left unset, it would be open
  // to ports.conf or discovery.
  for (int port = 1; port <= 4; ++port)
    port_paths_[port - 1] = (root_ / ("COM" + std::to_string(port) + "-missing")).string();
  ASSERT_TRUE(display_.Start()) << "no virtual display could be started";
  user_ = std::make_unique<ScreenUser>(display_.Name(),
                                       [](const std::string& what) { ADD_FAILURE() << what; });
}

void ProgramTest::TearDown() {
  // This has to run while the program and the display are still up, or there would be no window
  // left to capture.
  if (HasFailure()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized tests have slashes in their names, which would be taken for folders in the
    // file's path.
    std::replace(name.begin(), name.end(), '/', '-');
    std::string shot = std::string(E2E_SCREENSHOT_DIR) + "/e2e-" + name + ".png";
    // An empty name means the display never came up, and SetUp then returned before it made user_.
    if (!display_.Name().empty()) user_->Screenshot(shot);
    std::cerr << "screenshot: " << shot << "\nprogram output:\n" << ProgramOutput() << "\n";
    for (size_t i = 0; i < consoles_.size(); ++i) {
      std::cerr << "console " << i << " log:\n";
      for (const sim::LogEntry& entry : consoles_[i]->LogSoFar())
        std::cerr << "  " << sim::FormatLogLine(entry) << "\n";
    }
  }
  program_.Kill();
  for (auto& console : consoles_) console->Stop();
  consoles_.clear();
  display_.Stop();
  std::error_code ignored;
  // A test may have taken rights away from the folder; without them its contents could not be
  // removed. Errors are passed over so that cleaning up never throws.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

// The reference stays good while more consoles are added, since the vector holds pointers and only
// those move. It ends with consoles_.clear() in TearDown.
sim::ConsoleSim& ProgramTest::AddConsole(int port, sim::SimOptions options) {
  options.link_path = (root_ / ("COM" + std::to_string(port))).string();
  port_paths_[port - 1] = options.link_path;
  consoles_.push_back(std::make_unique<sim::ConsoleSim>(std::move(options)));
  sim::ConsoleSim& console = *consoles_.back();
  // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one.
  EXPECT_TRUE(console.Start()) << console.LastError();
  return console;
}

std::string ProgramTest::PortPath(int port) const { return port_paths_[port - 1]; }

// A failed ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
// to stop the test as well.
void ProgramTest::StartProgram() {
  ChildOptions options;
  options.argv = {BRENNICK_SETUP_PROGRAM};
  options.working_directory = work_.string();
  options.output_file = (root_ / "program-output.txt").string();
  // Start drops variables with an empty value: a QT_QPA_PLATFORM such as offscreen, set for the
  // test run, does not reach the program.
  options.environment = {{"DISPLAY", display_.Name()},
                         {"QT_QPA_PLATFORM", ""},
                         {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
                         {"BRENNICK_JOURNAL", JournalPath()},
                         // Never the ports.conf of the user who runs the tests.
                         {"XDG_CONFIG_HOME", (root_ / "config").string()}};
  // An empty path leaves the variable unset: ports.conf or discovery names
  // that port.
  for (int port = 1; port <= 4; ++port)
    options.environment["BRENNICK_COM" + std::to_string(port)] = port_paths_[port - 1];
  started_ = std::chrono::steady_clock::now();
  ASSERT_TRUE(program_.Start(options)) << "the program could not be started";
  ASSERT_TRUE(user_->FindMainWindow(program_.Pid())) << "no main window on the screen";
}

std::optional<ExitStatus> ProgramTest::WaitForExit(std::chrono::milliseconds limit) {
  return program_.WaitForExit(limit);
}

bool ProgramTest::WaitForCommandCount(sim::ConsoleSim& console, size_t count,
                                      std::chrono::milliseconds limit) {
  return WaitFor([&] { return console.CommandsSoFar().size() >= count; }, limit);
}

// Counts from the console's start, not from this call. To wait for a new command, pass the earlier
// count plus the number expected.
bool ProgramTest::WaitForCommand(sim::ConsoleSim& console, const std::string& command, size_t times,
                                 std::chrono::milliseconds limit) {
  return WaitFor([&] { return Count(console.CommandsSoFar(), command) >= times; }, limit);
}

// `from` is an index into the full list, polls included; one at or past the end gives an empty
// result.
Commands ProgramTest::CommandsAfter(sim::ConsoleSim& console, size_t from) {
  Commands all = console.CommandsSoFar();
  Commands chosen;
  for (size_t i = from; i < all.size(); ++i)
    if (!IsFaderPoll(all[i])) chosen.push_back(all[i]);
  return chosen;
}

bool IsFaderPoll(const std::string& command) {
  unsigned address = 0;
  char end = 0;
  // For "RM 038C!" the scan yields 0x38C and '!', which is in range; "RM 0348!" scans as well but
  // lies below it.
  if (std::sscanf(command.c_str(), "RM %4X%c", &address, &end) != 2 || end != '!') return false;
  // The length rules out text after the '!' and addresses of fewer than four digits; 0x38C to
  // 0x395 are ten registers.
  return command.size() == 8 && address >= 0x38C && address <= 0x395;
}

size_t ProgramTest::Count(const Commands& commands, const std::string& command) {
  return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
}

std::string ProgramTest::ProgramOutput() const {
  return ReadWholeFile((root_ / "program-output.txt").string());
}
