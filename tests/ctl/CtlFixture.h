// brennick-ctl run as a shell runs it, with stand-in consoles on
// pseudo-terminals as COM1 and COM2; COM3 and COM4 lead nowhere.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/ConsoleSim.h"
#include "tests/support/ChildProcess.h"

struct CtlResult {
  bool finished = false;  // false: it ran out of time and was killed
  int code = -1;
  std::string out, err;
};

class CtlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the console of COM1 (index 0) or COM2 (index 1), with these
  // registers set on top of its start state.
  sim::ConsoleSim& StartConsole(int index, const std::vector<sim::RegisterSetting>& registers = {},
                                const sim::Misbehaviour& misbehaviour = {},
                                const sim::FaderMotionOptions& faders = {});
  sim::ConsoleSim& Console(int index) { return *consoles_[index]; }

  // Runs brennick-ctl to its end.
  CtlResult Run(const std::vector<std::string>& arguments,
                std::chrono::milliseconds limit = std::chrono::seconds(30));
  // The same with its standard output going to `output` (such as /dev/full),
  // which is not read back.
  CtlResult RunWithOutputTo(const std::string& output, const std::vector<std::string>& arguments,
                            std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Starts brennick-ctl and leaves it running; its output goes to
  // Output(name) and Errors(name).
  void Start(ChildProcess* child, const std::vector<std::string>& arguments,
             const std::string& name);
  // Starts `monitor` on COM1 and waits until it has the port open, which it
  // shows by printing a line the console sends.
  bool StartMonitor(ChildProcess* child, const std::string& name);
  // What the run of that name printed; "ctl" for Run().
  std::string Output(const std::string& name = "ctl") const;
  std::string Errors(const std::string& name = "ctl") const;

  // The commands the console has logged since the last call.
  std::vector<std::string> NewCommands(int index);
  // The value of each setting register and the in-hand register.
  std::map<int, int> SettingRegisters(int index);

  std::string Folder() const { return folder_; }
  // The change journal that the runs write: in the test's folder, unless
  // another was chosen.
  std::string JournalPath() const {
    return journal_.empty() ? folder_ + "/journal.jsonl" : journal_;
  }
  void UseJournal(const std::string& path) { journal_ = path; }
  std::string WriteFile(const std::string& name, const std::string& text) const;
  // The ports.conf that brennick-ctl finds in its configuration folder.
  void WritePortsConf(const std::string& text) const;
  // Leaves BRENNICK_COMn unset, so that ports.conf or discovery names the
  // port's device.
  void LeavePortUnset(int port) { unset_[port - 1] = true; }

 private:
  ChildOptions Options(const std::vector<std::string>& arguments, const std::string& name) const;
  CtlResult RunToEnd(const ChildOptions& options, std::chrono::milliseconds limit);

  std::unique_ptr<sim::ConsoleSim> consoles_[2];
  size_t seen_[2] = {0, 0};
  bool unset_[4] = {false, false, false, false};
  std::string folder_;
  std::string journal_;
};

// The lines of a text.
std::vector<std::string> Lines(const std::string& text);
