/*
 * Checks how a command text is turned into its fields and which texts are refused. One table pairs
 * accepted texts with the five fields each must yield, covering the kinds of command one by one. A
 * second list holds near misses, such as a wrong digit count or a number out of range, for which
 * the parser must return an empty optional.
 */
#include "sim/CommandParser.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

struct ParseCase {
  const char* text;
  CommandKind kind;
  std::uint16_t address;
  std::uint16_t value;
  // The decimal number in the text: 1 or 2 for MC, the channel for AB, the position for M1 and M2,
  // the fader for TR, and 0 for the others. In "TR 012514!" the first two digits give 1 and the
  // other four give the value 0x2514.
  int number;
  bool on;
};

TEST(CommandParser, DecodesEveryCommandOfTheConsole) {
  const ParseCase cases[] = {
      {"RM 038C!", CommandKind::kReadRegister, 0x038C, 0, 0, false},
      {"RM FFFF!", CommandKind::kReadRegister, 0xFFFF, 0, 0, false},
      {"WM 0330 067C!", CommandKind::kWriteRegister, 0x0330, 0x067C, 0, false},
      {"WM 0000 0000!", CommandKind::kWriteRegister, 0, 0, 0, false},
      {"MC 1+!", CommandKind::kMicOrLine, 0, 0, 1, true},
      {"MC 1-!", CommandKind::kMicOrLine, 0, 0, 1, false},
      {"MC 2+!", CommandKind::kMicOrLine, 0, 0, 2, true},
      {"MC 2-!", CommandKind::kMicOrLine, 0, 0, 2, false},
      {"AB 03A!", CommandKind::kInputSource, 0, 0, 3, false},
      {"AB 03B!", CommandKind::kInputSource, 0, 0, 3, true},
      {"AB 04B!", CommandKind::kInputSource, 0, 0, 4, true},
      {"AB 09A!", CommandKind::kInputSource, 0, 0, 9, false},
      {"AB 10B!", CommandKind::kInputSource, 0, 0, 10, true},
      {"M1 02P!", CommandKind::kPhone1, 0, 0, 2, false},
      {"M1 10P!", CommandKind::kPhone1, 0, 0, 10, false},
      {"M2 05P!", CommandKind::kPhone2, 0, 0, 5, false},
      {"SV!", CommandKind::kSave, 0, 0, 0, false},
      {"TC +!", CommandKind::kTally, 0, 0, 0, true},
      {"TC -!", CommandKind::kTally, 0, 0, 0, false},
      {"AQ +!", CommandKind::kAutoCue, 0, 0, 0, true},
      {"AQ -!", CommandKind::kAutoCue, 0, 0, 0, false},
      {"TR 012514!", CommandKind::kTrim, 0, 0x2514, 1, false},
      {"TR 102000!", CommandKind::kTrim, 0, 0x2000, 10, false},
      {"TR 12310E!", CommandKind::kTrim, 0, 0x310E, 12, false},  // a typed fader number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto command = ParseCommand(c.text);
    // Has to end the test on failure, because the lines below read through the optional and an
    // empty one must not be dereferenced.
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->kind, c.kind);
    EXPECT_EQ(command->address, c.address);
    EXPECT_EQ(command->value, c.value);
    EXPECT_EQ(command->number, c.number);
    EXPECT_EQ(command->on, c.on);
  }
}

TEST(CommandParser, RejectsWhatTheConsoleDoesNotKnow) {
  const char* const texts[] = {
      "RM 038c!",      // lower-case hex
      "RM 38C!",       // three digits
      "RM 0038C!",     // five digits
      "RM  038C!",     // two blanks
      "RM038C!",       // no blank
      "RM 038C",       // no "!"
      "RM 038G!",      // not hex
      "WM 0330 67C!",  // short value
      "WM 0330067C!",  // no blank between address and value
      "MC 3+!",       "MC 1*!",   "MC 1!",  "AB 05B!", "AB 3B!", "AB 03C!",   "AB 00A!",
      "M1 00P!",      "M1 11P!",  "M1 02!", "M3 02P!", "M2 2P!", "SV !",      "SV 1!",
      "SV",           "TC 1!",    "TC !",   "AQ ++!",  "TR 1!",  "TR 01251!", "TR 0125144!",
      "TR 01251g!",   "XX 1234!", "QQ!",    "!",       "",
  };
  for (const char* text : texts) {
    EXPECT_FALSE(ParseCommand(text).has_value()) << text;
  }
  // The length is given because a plain C string would end at the zero byte. The text is otherwise
  // a well-formed read of eight characters, so only that byte can be the reason to refuse it.
  EXPECT_FALSE(ParseCommand(std::string("RM 03\0C!", 8)).has_value());
  EXPECT_FALSE(ParseCommand("RM 038C!\r").has_value());
}

}  // namespace
}  // namespace sim
