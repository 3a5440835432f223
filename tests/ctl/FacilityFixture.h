// brennick-ctl on a facility: as many stand-in consoles as a test asks for,
// each on a pseudo-terminal of its own, named in a facility file by the path
// of its line.
#pragma once

#include <string>
#include <vector>

#include "tests/ctl/CtlFixture.h"

// The stand-in's start state but for channel 9 on analog (the start state
// has channels 3 and 9 both on Digital 1, which no plan may ask for), and
// that state as a plan.
extern const std::vector<sim::RegisterSetting> PlannedState;
extern const char PlannedStateFile[];

// The seven reads of a show, in their order.
extern const std::vector<std::string> ReadsOfAllSettings;

class FacilityTest : public CtlTest {
 protected:
  void TearDown() override;

  // Starts one more stand-in console in the planned state with these
  // registers on top; its index.
  size_t AddConsole(std::vector<sim::RegisterSetting> registers = {},
                    const sim::Misbehaviour& misbehaviour = {});
  sim::ConsoleSim& Sim(size_t index) { return *sims_[index]; }
  std::string LineOf(size_t index) const { return sims_[index]->SlavePath(); }
  std::vector<std::string> CommandsOf(size_t index) const { return sims_[index]->CommandsSoFar(); }

 private:
  std::vector<std::unique_ptr<sim::ConsoleSim>> sims_;
};

// A console that never answers a register read.
sim::Misbehaviour Silent();
// A console that answers every second read only: a full read of its
// settings takes more than five seconds.
sim::Misbehaviour Slow();

// A row of check split at its column gaps: name, port, state.
struct CheckRowParts {
  std::string name, port, state;
  size_t stateColumn = 0;  // where the state begins in the row
};
std::vector<CheckRowParts> RowsOf(const std::string& output);

// Another program's hold on a line, as a terminal program takes it: the
// device open with an exclusive flock.
class LineHold {
 public:
  explicit LineHold(const std::string& device);
  ~LineHold();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Whether a program could take the line's flock now.
bool IsFree(const std::string& device);
