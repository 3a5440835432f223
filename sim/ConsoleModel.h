#pragma once
// The console's memory: 65536 registers of 16 bits, the fader trims and the
// number of saves, and what each command does to them. No I/O, no clock.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sim/Command.h"

namespace sim {

constexpr std::uint16_t kMicLineRegister = 0x33B;  // bit 0 channel 1, bit 1 channel 2: mic
constexpr std::uint16_t kInputSourceRegister =
    0x326;                                        // bits 2, 3, 8, 9: channels 3, 4, 9, 10 digital
constexpr std::uint16_t kPhone1Register = 0x348;  // channel number less one
constexpr std::uint16_t kPhone2Register = 0x34A;
constexpr std::uint16_t kTallyRegister = 0x318;    // bit 13: continuous tallies
constexpr std::uint16_t kAutoCueRegister = 0x33F;  // bit 2: AutoCue off
constexpr std::uint16_t kInHandRegister = 0x330;
constexpr std::uint16_t kFirstFaderRegister = 0x38C;  // fader 1; fader 10 is 0x395
constexpr int kFaderCount = 10;

bool IsFaderRegister(std::uint16_t address);

struct ModelSnapshot {
  std::vector<std::uint16_t> registers;  // all 65536, by address
  std::map<int, std::uint16_t> trims;    // fader number -> last trim received
  int saves = 0;                         // "SV!" commands received
};

class ConsoleModel {
 public:
  // The start state: a console as it might come out of its last session.
  ConsoleModel();

  std::uint16_t Register(std::uint16_t address) const;
  void SetRegister(std::uint16_t address, std::uint16_t value);

  // Applies one command. A register read gives the value to answer with.
  std::optional<std::uint16_t> Apply(const Command& command);

  ModelSnapshot Snapshot() const;

 private:
  void SetBit(std::uint16_t address, int bit, bool set);
  void ApplyInputSource(int channel, bool digital);

  std::vector<std::uint16_t> registers_;
  std::map<int, std::uint16_t> trims_;
  int saves_ = 0;
};

}  // namespace sim
