/*
 * Checks the register image behind the console without any line or thread. Command texts go
 * through the real parser into a model, and the effect is read back as single registers, as the
 * answer to a read, or as a snapshot that also holds trims and a count of saves. Most tests lean
 * on the starting values pinned down first, so a change to those values shows up in the later
 * tests too.
 */
#include "sim/ConsoleModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/CommandParser.h"

namespace sim {
namespace {

struct RegisterValue {
  std::uint16_t address;
  std::uint16_t value;
};

// Applies a command text, which must be one the console knows.
std::optional<std::uint16_t> Apply(ConsoleModel& model, const std::string& text) {
  const auto command = ParseCommand(text);
  // A fatal assertion can only be used in a function returning void, so a refused text is reported
  // here and the next line then returns an empty answer instead of dereferencing it.
  EXPECT_TRUE(command.has_value()) << text;
  return command ? model.Apply(*command) : std::nullopt;
}

TEST(ConsoleModel, StartsLikeAConsoleFromItsLastSession) {
  const ConsoleModel model;
  EXPECT_EQ(model.Register(0x33B), 0x0001);
  // Bits 2 and 8 are the ones AB sets for channels 3 and 9, so both channels start on their
  // digital input.
  EXPECT_EQ(model.Register(0x326), 0x0104);
  EXPECT_EQ(model.Register(0x348), 2);
  EXPECT_EQ(model.Register(0x34A), 0);
  EXPECT_EQ(model.Register(0x318), 0x2000);
  EXPECT_EQ(model.Register(0x33F), 0x0004);
  EXPECT_EQ(model.Register(0x330), 1660);
  for (int fader = 1; fader <= 10; ++fader) {
    // Fader 1 sits at 0x38C and fader 10 at 0x395. The highest value, 60000, still fits in 16
    // bits.
    EXPECT_EQ(model.Register(static_cast<std::uint16_t>(0x38B + fader)), fader * 6000);
  }
  const auto snapshot = model.Snapshot();
  EXPECT_EQ(snapshot.registers.size(), 0x10000u);
  EXPECT_TRUE(snapshot.trims.empty());
  EXPECT_EQ(snapshot.saves, 0);
}

// Each row: the registers before, the command, the registers after. Every
// register not named after keeps its value.
TEST(ConsoleModel, EachCommandChangesExactlyItsRegister) {
  struct Case {
    std::vector<RegisterValue> before;
    const char* command;
    std::vector<RegisterValue> after;
  };
  // An AB row worked through: from 0xF0FF, "AB 10B!" sets bit 0x0200 for channel 10, giving
  // 0xF2FF, and clears bit 0x0008 of its partner, channel 4, giving 0xF2F7. For M1 and M2 the
  // register holds the position less one, so 02P is stored as 1.
  const Case cases[] = {
      {{}, "WM 0330 17AC!", {{0x330, 0x17AC}}},
      {{}, "WM 0000 FFFF!", {{0x0000, 0xFFFF}}},
      {{}, "WM FFFF 0001!", {{0xFFFF, 0x0001}}},
      {{{0x33B, 0x0000}}, "MC 1+!", {{0x33B, 0x0001}}},
      {{{0x33B, 0xFFFF}}, "MC 1-!", {{0x33B, 0xFFFE}}},
      {{{0x33B, 0x0000}}, "MC 2+!", {{0x33B, 0x0002}}},
      {{{0x33B, 0x0003}}, "MC 2-!", {{0x33B, 0x0001}}},
      {{{0x33B, 0x0001}}, "MC 1+!", {{0x33B, 0x0001}}},
      {{{0x326, 0x0000}}, "AB 03B!", {{0x326, 0x0004}}},
      {{{0x326, 0x0004}}, "AB 03A!", {{0x326, 0x0000}}},
      {{{0x326, 0x0000}}, "AB 04B!", {{0x326, 0x0008}}},
      {{{0x326, 0x0008}}, "AB 04A!", {{0x326, 0x0000}}},
      {{{0x326, 0x0000}}, "AB 09B!", {{0x326, 0x0100}}},
      {{{0x326, 0x0100}}, "AB 09A!", {{0x326, 0x0000}}},
      {{{0x326, 0x0000}}, "AB 10B!", {{0x326, 0x0200}}},
      {{{0x326, 0x0200}}, "AB 10A!", {{0x326, 0x0000}}},
      // A digital input serves one channel of its pair: taking it clears the partner.
      {{{0x326, 0x0104}}, "AB 03B!", {{0x326, 0x0004}}},
      {{{0x326, 0x0104}}, "AB 09B!", {{0x326, 0x0100}}},
      {{{0x326, 0x0208}}, "AB 04B!", {{0x326, 0x0008}}},
      {{{0x326, 0x0208}}, "AB 10B!", {{0x326, 0x0200}}},
      // Analog on one channel leaves its partner alone; other pairs are never touched.
      {{{0x326, 0x0104}}, "AB 09A!", {{0x326, 0x0004}}},
      {{{0x326, 0xF0FF}}, "AB 10B!", {{0x326, 0xF2F7}}},
      {{{0x348, 0x00FF}}, "M1 02P!", {{0x348, 1}}},
      {{}, "M1 10P!", {{0x348, 9}}},
      {{}, "M1 01P!", {{0x348, 0}}},
      {{{0x34A, 0x00FF}}, "M2 05P!", {{0x34A, 4}}},
      {{}, "M2 10P!", {{0x34A, 9}}},
      {{{0x318, 0x0000}}, "TC +!", {{0x318, 0x2000}}},
      {{{0x318, 0xFFFF}}, "TC -!", {{0x318, 0xDFFF}}},
      // The register holds "AutoCue off": "AQ -!" sets its bit, "AQ +!" clears it.
      {{{0x33F, 0x0000}}, "AQ -!", {{0x33F, 0x0004}}},
      {{{0x33F, 0xFFFF}}, "AQ +!", {{0x33F, 0xFFFB}}},
      {{}, "RM 038C!", {}},
      {{}, "SV!", {}},
      {{}, "TR 012514!", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ConsoleModel model;
    for (const auto& set : c.before) model.SetRegister(set.address, set.value);
    // Taken after the setup and before the command, then overlaid with the named changes, so that
    // comparing the whole image also catches a write to a register the row does not mention.
    auto expected = model.Snapshot().registers;
    for (const auto& change : c.after) expected[change.address] = change.value;

    Apply(model, c.command);

    const auto registers = model.Snapshot().registers;
    for (std::size_t address = 0; address < registers.size(); ++address) {
      // Stops at the first difference, as a badly wrong image could otherwise report thousands of
      // registers.
      ASSERT_EQ(registers[address], expected[address]) << "register 0x" << std::hex << address;
    }
  }
}

TEST(ConsoleModel, AReadAnswersWhatWasWrittenOrSet) {
  ConsoleModel model;
  EXPECT_EQ(Apply(model, "RM 0330!"), 1660);
  Apply(model, "WM 0330 067C!");
  EXPECT_EQ(Apply(model, "RM 0330!"), 0x067C);
  Apply(model, "M2 03P!");
  EXPECT_EQ(Apply(model, "RM 034A!"), 2);
  model.SetRegister(0x1234, 0xBEEF);
  EXPECT_EQ(Apply(model, "RM 1234!"), 0xBEEF);
  // Only a read has an answer; a write or a save returns an empty optional, which differs from an
  // answer of 0.
  EXPECT_EQ(Apply(model, "WM 1234 0000!"), std::nullopt);
  EXPECT_EQ(Apply(model, "SV!"), std::nullopt);
}

TEST(ConsoleModel, TrimsAndSavesShowInTheSnapshot) {
  ConsoleModel model;
  Apply(model, "TR 012514!");
  Apply(model, "TR 102000!");
  Apply(model, "TR 012000!");  // a later trim of the same fader replaces the first
  Apply(model, "TR 12310E!");
  Apply(model, "SV!");
  Apply(model, "SV!");
  const auto snapshot = model.Snapshot();
  // Fader 12 has no position register among the ten checked at the start, yet its trim is kept
  // under its number.
  EXPECT_EQ(snapshot.trims,
            (std::map<int, std::uint16_t>{{1, 0x2000}, {10, 0x2000}, {12, 0x310E}}));
  EXPECT_EQ(snapshot.saves, 2);
}

}  // namespace
}  // namespace sim
