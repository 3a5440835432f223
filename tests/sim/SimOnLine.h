#pragma once
// A stand-in console on a fresh pseudo-terminal, with the test at the far end
// of its line, and a scratch folder for links and logs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "sim/ConsoleSim.h"
#include "tests/support/PtyPeer.h"

namespace simtest {

using namespace std::chrono_literals;
using test_peer::PtyPeer;
constexpr std::chrono::milliseconds kLimit = test_peer::kPeerLimit;

class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/brennick-sim-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) path_ = made;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Waits until `holds` is true, or the limit passes; returns the last answer.
template <typename Condition>
bool Eventually(Condition holds, std::chrono::milliseconds limit = kLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::string LinkTarget(const std::string& link) {
  std::error_code error;
  const auto target = std::filesystem::read_symlink(link, error);
  return error ? "" : target.string();
}

class SimOnLine : public ::testing::Test {
 protected:
  void StartSim(sim::SimOptions options = {}) {
    sim_ = std::make_unique<sim::ConsoleSim>(std::move(options));
    ASSERT_TRUE(sim_->Start()) << sim_->LastError();
    peer_ = std::make_unique<PtyPeer>(sim_->SlavePath());
    ASSERT_TRUE(peer_->IsOpen()) << peer_->Error();
  }

  void SetMisbehaviour(void (*change)(sim::Misbehaviour&)) {
    sim::Misbehaviour misbehaviour;
    change(misbehaviour);
    sim_->SetMisbehaviour(misbehaviour);
  }

  ScratchFolder scratch_;
  std::unique_ptr<sim::ConsoleSim> sim_;
  std::unique_ptr<PtyPeer> peer_;
};

}  // namespace simtest
