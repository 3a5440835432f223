#include "tests/ctl/FacilityFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <regex>

const std::vector<sim::RegisterSetting> PlannedState = {{0x326, 0x0004}};
const char PlannedStateFile[] =
    "ch1=mic\nch2=line\nch3=digital\nch4=analog\nch9=analog\nch10=analog\n"
    "phone1=ch3\nphone2=off\ntally=continuous\nautocue=off\ninhand=1660\n";
const std::vector<std::string> ReadsOfAllSettings = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                                                     "RM 0318!", "RM 033F!", "RM 0330!"};

void FacilityTest::TearDown() {
  for (auto& sim : sims_) sim->Stop();
  CtlTest::TearDown();
}

size_t FacilityTest::AddConsole(std::vector<sim::RegisterSetting> registers,
                                const sim::Misbehaviour& misbehaviour) {
  sim::SimOptions options;
  options.registers = PlannedState;
  options.registers.insert(options.registers.end(), registers.begin(), registers.end());
  options.misbehaviour = misbehaviour;
  sims_.push_back(std::make_unique<sim::ConsoleSim>(options));
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value: a console that
  // failed to start still takes its index.
  EXPECT_TRUE(sims_.back()->Start()) << sims_.back()->LastError();
  return sims_.size() - 1;
}

sim::Misbehaviour Silent() {
  sim::Misbehaviour silent;
  silent.silent = true;
  return silent;
}

sim::Misbehaviour Slow() {
  sim::Misbehaviour slow;
  slow.answer_every = 2;
  return slow;
}

std::vector<CheckRowParts> RowsOf(const std::string& output) {
  static const std::regex row(R"(^(\S+) +(\S+) +(\S.*)$)");
  std::vector<CheckRowParts> rows;
  for (const std::string& line : Lines(output)) {
    std::smatch parts;
    if (!std::regex_match(line, parts, row)) {
      // A line without three columns is kept whole as the name, so rows and lines stay equal in
      // number.
      rows.push_back({line, "", "", 0});
      continue;
    }
    rows.push_back({parts[1], parts[2], parts[3], static_cast<size_t>(parts.position(3))});
  }
  return rows;
}

LineHold::LineHold(const std::string& device) {
  fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // LOCK_NB makes a line already held fail at once instead of waiting; fd_ then goes back to -1,
  // which Held reads as no hold.
  if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

LineHold::~LineHold() {
  if (fd_ >= 0) close(fd_);
}

bool IsFree(const std::string& device) {
  // The trial lock is gone again on return, when hold closes the device.
  LineHold hold(device);
  return hold.Held();
}
