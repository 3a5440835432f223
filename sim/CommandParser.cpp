/*
 * Decodes the text of one framed command into a Command, or into nothing if any part of it is off.
 * ParseCommand checks the outer shape, cuts out the operand and picks a parser by mnemonic. Each
 * parser checks the operand's exact length and characters before it fills in a Command, so a
 * caller never sees one that is half decoded. No state is kept between calls.
 */
#include "sim/CommandParser.h"

#include <cstddef>

namespace sim {
namespace {

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Four upper-case hex digits at text[at].
std::optional<std::uint16_t> HexField(const std::string& text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    if (!IsUpperHexDigit(c)) return std::nullopt;
    // The check above leaves only 0-9 and A-F, so comparing with '9' is enough to tell digit from
    // letter. "038C" runs through 0, 3, 56 and 908, which is 0x38C.
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return static_cast<std::uint16_t>(value);
}

// Two decimal digits at text[at].
std::optional<int> TwoDigits(const std::string& text, std::size_t at) {
  if (at + 2 > text.size()) return std::nullopt;
  if (!IsDecimalDigit(text[at]) || !IsDecimalDigit(text[at + 1])) return std::nullopt;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Nothing means a bad sign, while false is the valid answer for "-", so callers test the optional
// before they read its value.
std::optional<bool> Sign(const std::string& operand) {
  if (operand == "+") return true;
  if (operand == "-") return false;
  return std::nullopt;
}

// Always holds a command, so the parsers fill it in without a test. Fields they leave alone stay 0
// or false.
std::optional<Command> Make(CommandKind kind) {
  Command command;
  command.kind = kind;
  return command;
}

std::optional<Command> ParseRead(const std::string& operand) {
  if (operand.size() != 4) return std::nullopt;
  const auto address = HexField(operand, 0);
  if (!address) return std::nullopt;
  auto command = Make(CommandKind::kReadRegister);
  command->address = *address;
  return command;
}

std::optional<Command> ParseWrite(const std::string& operand) {
  // Four digits, a blank and four digits make nine. The length is tested first, so operand[4]
  // exists.
  if (operand.size() != 9 || operand[4] != ' ') return std::nullopt;
  const auto address = HexField(operand, 0);
  const auto value = HexField(operand, 5);
  if (!address || !value) return std::nullopt;
  auto command = Make(CommandKind::kWriteRegister);
  command->address = *address;
  command->value = *value;
  return command;
}

std::optional<Command> ParseMicOrLine(const std::string& operand) {
  // ConsoleModel shifts by this number less one, so only 1 and 2 may pass.
  if (operand.size() != 2 || (operand[0] != '1' && operand[0] != '2')) return std::nullopt;
  const auto on = Sign(operand.substr(1));
  if (!on) return std::nullopt;
  auto command = Make(CommandKind::kMicOrLine);
  command->number = operand[0] - '0';
  command->on = *on;
  return command;
}

// Only channels 3, 4, 9 and 10 can take a digital input.
std::optional<Command> ParseInputSource(const std::string& operand) {
  if (operand.size() != 3) return std::nullopt;
  const auto channel = TwoDigits(operand, 0);
  // ConsoleModel's DigitalPartner treats any channel other than 3, 4 and 9 as 10, so it relies on
  // this check.
  if (!channel || (*channel != 3 && *channel != 4 && *channel != 9 && *channel != 10)) {
    return std::nullopt;
  }
  if (operand[2] != 'A' && operand[2] != 'B') return std::nullopt;
  auto command = Make(CommandKind::kInputSource);
  command->number = *channel;
  command->on = operand[2] == 'B';
  return command;
}

std::optional<Command> ParsePhone(CommandKind kind, const std::string& operand) {
  if (operand.size() != 3 || operand[2] != 'P') return std::nullopt;
  const auto channel = TwoDigits(operand, 0);
  // "00P" and "11P" are refused; the model stores the channel less one, here 0 to 9.
  if (!channel || *channel < 1 || *channel > 10) return std::nullopt;
  auto command = Make(kind);
  command->number = *channel;
  return command;
}

std::optional<Command> ParseSigned(CommandKind kind, const std::string& operand) {
  const auto on = Sign(operand);
  if (!on) return std::nullopt;
  auto command = Make(kind);
  command->on = *on;
  return command;
}

// Any two-digit fader number is taken: the program can address faders
// beyond ten when the engineer types one into the fader choice.
std::optional<Command> ParseTrim(const std::string& operand) {
  // "051F40" gives fader 5 and value 0x1F40, which is 8000.
  if (operand.size() != 6) return std::nullopt;
  const auto fader = TwoDigits(operand, 0);
  const auto value = HexField(operand, 2);
  if (!fader || !value) return std::nullopt;
  auto command = Make(CommandKind::kTrim);
  command->number = *fader;
  command->value = *value;
  return command;
}

}  // namespace

std::optional<Command> ParseCommand(const std::string& text) {
  // Has no operand, so it must be matched before the length test below, which would refuse it.
  if (text == "SV!") return Make(CommandKind::kSave);
  // Mnemonic, blank, operand of at least one character, "!".
  if (text.size() < 5 || text[2] != ' ' || text.back() != '!') return std::nullopt;
  const std::string mnemonic = text.substr(0, 2);
  // Leaves out four characters: the mnemonic, the blank and the "!". "RM 038C!" has eight, so four
  // remain, "038C".
  const std::string operand = text.substr(3, text.size() - 4);
  if (mnemonic == "RM") return ParseRead(operand);
  if (mnemonic == "WM") return ParseWrite(operand);
  if (mnemonic == "MC") return ParseMicOrLine(operand);
  if (mnemonic == "AB") return ParseInputSource(operand);
  if (mnemonic == "M1") return ParsePhone(CommandKind::kPhone1, operand);
  if (mnemonic == "M2") return ParsePhone(CommandKind::kPhone2, operand);
  if (mnemonic == "TC") return ParseSigned(CommandKind::kTally, operand);
  if (mnemonic == "AQ") return ParseSigned(CommandKind::kAutoCue, operand);
  if (mnemonic == "TR") return ParseTrim(operand);
  return std::nullopt;
}

}  // namespace sim
