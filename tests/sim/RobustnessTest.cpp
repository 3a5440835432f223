// Nothing the far side sends can crash the stand-in console or stop it from
// serving, and a far side that stops reading cannot hang it.

#include <gtest/gtest.h>

#include <random>

#include "sim/CommandFramer.h"
#include "tests/sim/SimOnLine.h"

namespace simtest {
namespace {

using sim::Misbehaviour;

std::string RandomBytes(std::mt19937& random, std::size_t size, const std::string& alphabet) {
  std::string bytes;
  std::uniform_int_distribution<int> any(0, 255);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.empty() ? 0 : alphabet.size() - 1);
  for (std::size_t i = 0; i < size; ++i) {
    bytes.push_back(alphabet.empty() ? static_cast<char>(any(random)) : alphabet[pick(random)]);
  }
  return bytes;
}

TEST_F(SimOnLine, RandomBytesLeaveItServingWellFormedCommands) {
  StartSim();
  std::mt19937 random(20240611);
  // Bytes of every value, then bytes that look much like commands.
  const std::string alphabets[] = {"", "RMWABCTQSV0123456789ABCDEF +-!P\r\n"};
  for (const auto& alphabet : alphabets) {
    for (int chunk = 0; chunk < 16; ++chunk) {
      ASSERT_TRUE(peer_->Write(RandomBytes(random, 4096, alphabet)));
      peer_->ReadUntilQuiet(std::chrono::milliseconds(1));  // answers to lucky reads
    }
  }
  peer_->ReadUntilQuiet(std::chrono::milliseconds(100));
  ASSERT_TRUE(peer_->Write("\rWM 0330 1234!RM 0330!"));
  EXPECT_EQ(peer_->ReadLine(), "1234\r");

  const auto log = sim_->CommandsSoFar();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "WM 0330 1234!");
  EXPECT_EQ(log.back(), "RM 0330!");
  for (const auto& entry : log) EXPECT_LE(entry.size(), sim::CommandFramer::kMaxCommandBytes + 1);
}

TEST_F(SimOnLine, AMegabyteWithoutEndIsLoggedOnceAndDropped) {
  StartSim();
  ASSERT_TRUE(peer_->Write(std::string(1 << 20, 'A')));
  ASSERT_TRUE(peer_->Write("!SV!RM 0330!"));
  EXPECT_EQ(peer_->ReadLine(), "067C\r");
  EXPECT_EQ(sim_->CommandsSoFar(),
            (std::vector<std::string>{"?" + std::string(sim::CommandFramer::kMaxCommandBytes, 'A'),
                                      "SV!", "RM 0330!"}));
}

TEST_F(SimOnLine, AFarSideThatNeverReadsCannotHangTheConsole) {
  StartSim();
  SetMisbehaviour([](Misbehaviour& m) {
    m.flood = sim::FloodKind::kNoise;
    m.flood_total_bytes = std::size_t(1) << 30;
    m.unasked_every_ms = 1;
  });
  for (int i = 0; i < 200; ++i) sim_->SendLine("MORE");
  // The console keeps taking commands although its output cannot go anywhere.
  ASSERT_TRUE(peer_->Write("SV!"));
  EXPECT_EQ(sim_->WaitForCommand(kLimit), "SV!");
  EXPECT_EQ(sim_->Snapshot().saves, 1);
  ASSERT_TRUE(sim_->Vanish());
  ASSERT_TRUE(sim_->Return());
  sim_->Stop();
  EXPECT_FALSE(sim_->IsPresent());
}

}  // namespace
}  // namespace simtest
