#include "sim/ConsoleModel.h"

namespace sim {
namespace {

// Bit of register 0x326 that makes a channel digital: 2, 3, 8 and 9 for the
// channels 3, 4, 9 and 10.
int InputSourceBit(int channel) { return channel - 1; }

// The channel that shares a channel's digital input: 3 with 9, 4 with 10.
int DigitalPartner(int channel) {
  switch (channel) {
    case 3:
      return 9;
    case 9:
      return 3;
    case 4:
      return 10;
    default:
      return 4;
  }
}

}  // namespace

bool IsFaderRegister(std::uint16_t address) {
  return address >= kFirstFaderRegister && address < kFirstFaderRegister + kFaderCount;
}

ConsoleModel::ConsoleModel() : registers_(0x10000, 0) {
  registers_[kMicLineRegister] = 0x0001;      // channel 1 mic, channel 2 line
  registers_[kInputSourceRegister] = 0x0104;  // channels 3 and 9 digital
  registers_[kPhone1Register] = 2;            // phone 1 on channel 3
  registers_[kPhone2Register] = 0;            // phone 2 off
  registers_[kTallyRegister] = 0x2000;        // continuous tallies
  registers_[kAutoCueRegister] = 0x0004;      // AutoCue off
  registers_[kInHandRegister] = 1660;         // the reset in-hand setting
  for (int fader = 1; fader <= kFaderCount; ++fader) {
    registers_[kFirstFaderRegister + fader - 1] = static_cast<std::uint16_t>(fader * 6000);
  }
}

std::uint16_t ConsoleModel::Register(std::uint16_t address) const { return registers_[address]; }

void ConsoleModel::SetRegister(std::uint16_t address, std::uint16_t value) {
  registers_[address] = value;
}

std::optional<std::uint16_t> ConsoleModel::Apply(const Command& command) {
  switch (command.kind) {
    case CommandKind::kReadRegister:
      return registers_[command.address];
    case CommandKind::kWriteRegister:
      registers_[command.address] = command.value;
      break;
    case CommandKind::kMicOrLine:
      SetBit(kMicLineRegister, command.number - 1, command.on);
      break;
    case CommandKind::kInputSource:
      ApplyInputSource(command.number, command.on);
      break;
    case CommandKind::kPhone1:
      registers_[kPhone1Register] = static_cast<std::uint16_t>(command.number - 1);
      break;
    case CommandKind::kPhone2:
      registers_[kPhone2Register] = static_cast<std::uint16_t>(command.number - 1);
      break;
    case CommandKind::kSave:
      ++saves_;
      break;
    case CommandKind::kTally:
      SetBit(kTallyRegister, 13, command.on);
      break;
    case CommandKind::kAutoCue:
      // The register holds "AutoCue off", so "AQ +!" (on) clears the bit.
      SetBit(kAutoCueRegister, 2, !command.on);
      break;
    case CommandKind::kTrim:
      trims_[command.number] = command.value;
      break;
  }
  return std::nullopt;
}

ModelSnapshot ConsoleModel::Snapshot() const { return {registers_, trims_, saves_}; }

void ConsoleModel::SetBit(std::uint16_t address, int bit, bool set) {
  const auto mask = static_cast<std::uint16_t>(1u << bit);
  registers_[address] =
      static_cast<std::uint16_t>(set ? registers_[address] | mask : registers_[address] & ~mask);
}

// A digital input serves one channel of its pair at a time: giving it to one
// channel takes it from the other.
void ConsoleModel::ApplyInputSource(int channel, bool digital) {
  SetBit(kInputSourceRegister, InputSourceBit(channel), digital);
  if (digital) SetBit(kInputSourceRegister, InputSourceBit(DigitalPartner(channel)), false);
}

}  // namespace sim
