// The built program run as the engineer runs it: started in a fresh working
// directory on a virtual display, with stand-in consoles on pseudo-terminals
// as its COM ports, worked through the screen and judged only by what the
// consoles received and what the program left on disk.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sim/ConsoleSim.h"
#include "tests/e2e/support/VirtualDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScreenUser.h"

using Commands = std::vector<std::string>;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A stand-in console as COM`port` (1 to 4), reached through a link in the
  // test's folder that stays in place when the console comes back.
  sim::ConsoleSim& AddConsole(int port, sim::SimOptions options = {});
  // The path the program opens as COM`port`.
  std::string PortPath(int port) const;
  // Points COM`port` at a path of the test's choice instead; an empty path
  // leaves BRENNICK_COMn unset.
  void SetPortPath(int port, const std::string& path) { port_paths_[port - 1] = path; }

  // Starts the program and waits for its window.
  void StartProgram();
  // Waits until the program has ended; its exit status.
  std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds limit);

  // Waits until the console has received at least `count` commands.
  static bool WaitForCommandCount(sim::ConsoleSim& console, size_t count,
                                  std::chrono::milliseconds limit);
  // Waits until the console has received `command` at least `times` times.
  static bool WaitForCommand(sim::ConsoleSim& console, const std::string& command, size_t times,
                             std::chrono::milliseconds limit);
  // The commands from the `from`th on, without the fader polls.
  static Commands CommandsAfter(sim::ConsoleSim& console, size_t from);
  static size_t Count(const Commands& commands, const std::string& command);

  std::string SettingFile() const { return (work_ / "tesk.cfg").string(); }
  // The change journal the program writes, in the test's folder.
  std::string JournalPath() const { return (root_ / "journal.jsonl").string(); }
  // The program's ports.conf, in its own configuration folder.
  std::string PortsConfFile() const {
    return (root_ / "config/brennick-console-setup/ports.conf").string();
  }
  std::string ProgramOutput() const;

  std::filesystem::path root_;
  std::filesystem::path work_;
  VirtualDisplay display_;
  std::unique_ptr<ScreenUser> user_;
  ChildProcess program_;
  std::chrono::steady_clock::time_point started_;
  std::vector<std::unique_ptr<sim::ConsoleSim>> consoles_;
  std::string port_paths_[4];
};

// A read of one of the ten fader registers.
bool IsFaderPoll(const std::string& command);

// The fader poll of fader 1.
inline const char* const Poll = "RM 038C!";
// The reads of the settings, in the order a refresh makes them.
inline const Commands SettingReads = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                                      "RM 0318!", "RM 033F!", "RM 0330!"};
