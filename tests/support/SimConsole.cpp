/*
 * Starts a simulated console, points COM1 at its pseudo-terminal, and hands out its command log
 * piece by piece.
 */
#include "tests/support/SimConsole.h"

#include <stdexcept>

#include "tests/support/EventPump.h"
#include "tests/support/TestPorts.h"

SimConsole::SimConsole(sim::SimOptions options)
    : console_(std::make_unique<sim::ConsoleSim>(std::move(options))) {
  if (!console_->Start()) throw std::runtime_error("stand-in console: " + console_->LastError());
  PointPorts(console_->SlavePath());
}

SimConsole::~SimConsole() { console_->Stop(); }

std::vector<std::string> SimConsole::NewCommands() {
  std::vector<std::string> all = console_->CommandsSoFar();
  // With seen_ at 2 and five commands logged, this copies the last three; the min keeps the start
  // within a shorter log.
  std::vector<std::string> fresh(all.begin() + static_cast<long>(std::min(seen_, all.size())),
                                 all.end());
  seen_ = all.size();
  return fresh;
}

bool SimConsole::WaitForCommands(size_t count, std::chrono::milliseconds limit) {
  return PumpUntil([&] { return console_->CommandsSoFar().size() >= seen_ + count; }, limit);
}
