// The text of register reads and writes, and of trims.
#include <gtest/gtest.h>

#include "protocol/Commands.h"

// Compares the built commands with their exact text: registers and values in four upper-case hex
// digits, the fader of a trim in two decimal ones.
TEST(CommandsTest, RegisterCommandsKeepTheirLeadingZeros) {
  EXPECT_EQ(ReadRegisterCommand(0x38C), "RM 038C!");
  EXPECT_EQ(ReadRegisterCommand(0), "RM 0000!");
  EXPECT_EQ(WriteRegisterCommand(0x330, 1660), "WM 0330 067C!");
  EXPECT_EQ(WriteRegisterCommand(0x34A, 255), "WM 034A 00FF!");
  EXPECT_EQ(WriteRegisterCommand(0xFFFF, 0xFFFF), "WM FFFF FFFF!");
  EXPECT_STREQ(SaveCommand, "SV!");
}

TEST(CommandsTest, TrimsNameTheFaderInTwoDigitsAndTheValueInFourHexDigits) {
  EXPECT_EQ(TrimCommand(1, 0x2514), "TR 012514!");
  // The fader is decimal, 10 and not 0A, and the value follows it without a space.
  EXPECT_EQ(TrimCommand(10, 0x2000), "TR 102000!");
  EXPECT_EQ(TrimCommand(12, 0), "TR 120000!");
  EXPECT_EQ(TrimCommand(99, 0x310E), "TR 99310E!");
}
