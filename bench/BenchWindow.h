// The program's main window run in-process, its link open to a stand-in
// console, for the benchmarks that time the program's own paths.
#pragma once

#include <memory>
#include <string>

#include "bench/PairedTiming.h"
#include "sim/ConsoleSim.h"
#include "tests/support/PtyPeer.h"
#include "window/MainWindow.h"

// Sets up the class library once, on the offscreen platform unless another
// is chosen, in a fresh working directory so that no port setting file is
// read or left behind.
void StartApplication();

class BenchWindow {
 public:
  // Shows the window and opens COM1, pointed at `device`, as the link
  // supervisor's connect does (echo off), without reading anything.
  explicit BenchWindow(const std::string& device);
  ~BenchWindow();
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  bool Connected() const { return connected_; }
  TForm1* Form() const { return form_; }

 private:
  TForm1* form_ = nullptr;
  bool connected_ = false;
};

// The program's window on one stand-in console and the raw reference reader
// on a second, identical one: a pseudo-terminal has room for one reader only.
class SideBySide {
 public:
  // Both consoles stand as `options` say.
  explicit SideBySide(const sim::SimOptions& options = {})
      : program_console(options), reference_console(options) {}
  // Starts both consoles and opens both sides; false, with the reason on
  // standard error, when either side has no link.
  bool Open(const char* bench);

  sim::ConsoleSim program_console;
  sim::ConsoleSim reference_console;
  BenchWindow& Window() { return *window_; }
  test_peer::PtyPeer& Reference() { return *reference_; }

 private:
  std::unique_ptr<BenchWindow> window_;
  std::unique_ptr<test_peer::PtyPeer> reference_;
};

// Reads the register through the program (ReadRegister on the open link) and
// through the reference reader in turns, after a warm-up; a pair in which
// either side did not read `expected` counts as a failure.
Pairs TimeRegisterReads(test_peer::PtyPeer& reference, unsigned address, int expected, int pairs);

// Reads every setting back through the program (RefreshSettings) and the
// same seven registers through the reference reader, in turns; a pair in
// which the reference got no reply, or a read of the program's that timed
// out, counts as a failure.
Pairs TimeRefreshes(TForm1* form, test_peer::PtyPeer& reference, int pairs);

// The reads of the program's that got no reply: each left its message in
// the memo.
int TimeOutMessages(TForm1* form);
