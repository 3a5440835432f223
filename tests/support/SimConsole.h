// The stand-in console on a pseudo-terminal, reached as COM1.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sim/ConsoleSim.h"

class SimConsole {
 public:
  explicit SimConsole(sim::SimOptions options = {});
  ~SimConsole();

  sim::ConsoleSim& Console() { return *console_; }
  std::string Path() const { return console_->SlavePath(); }
  // Every command logged since the last call, in arrival order.
  std::vector<std::string> NewCommands();
  // Waits until `count` commands arrived since the last NewCommands().
  bool WaitForCommands(size_t count, std::chrono::milliseconds limit);

 private:
  std::unique_ptr<sim::ConsoleSim> console_;
  size_t seen_ = 0;
};
