// The fader panel worked by hand: the poll moves the track bar to the
// fader's reading, and the calibration buttons send what that position means.
#include <cmath>
#include <cstdio>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"

namespace {

using namespace std::chrono_literals;

class FaderPanelTest : public ProgramTest {
 protected:
  // Clicks and waits until exactly `expected` has arrived after `from`.
  void ClickAndExpect(ClientPoint where, size_t from, const Commands& expected) {
    user_->Click(where);
    EXPECT_TRUE(
        WaitFor([&] { return CommandsAfter(Console(), from).size() >= expected.size(); }, 10s));
    EXPECT_EQ(CommandsAfter(Console(), from), expected);
  }
  sim::ConsoleSim& Console() { return *consoles_.front(); }
  size_t Now() { return Console().CommandsSoFar().size(); }
};

// The trim for a fader at value v: v * 8192 / 42750, four hex digits.
std::string Trim(int fader, int v) {
  char text[16];
  std::snprintf(text, sizeof text, "TR %02d%04X!", fader, v * 8192 / 42750);
  return text;
}

// What "Set to Fader" stores for a fader at value v: half the fader law's
// entry for the high byte of v, 0.85 * 32767 * ((index + 1) / 256)^3.
std::string InHand(int v) {
  int index = (v >> 8) & 0xFF;
  int law = static_cast<int>(std::floor(0.85 * 32767 * std::pow((index + 1) / 256.0, 3)));
  char text[16];
  std::snprintf(text, sizeof text, "WM 0330 %04X!", law / 2);
  return text;
}

TEST_F(FaderPanelTest, ButtonsSendWhatTheShownPositionMeans) {
  sim::SimOptions options;
  options.registers = {{0x38C, 20000}, {0x38E, 18000}};
  sim::ConsoleSim& console = AddConsole(1, options);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  // Two polls: the first reading has moved the track bar.
  ASSERT_TRUE(WaitForCommand(console, Poll, 2, 20s));

  ClickAndExpect(place::FaderTrim, Now(), {Trim(1, 20000)});

  // Typing fader 3 into the fader box moves the poll to its register.
  user_->Click(place::FaderBox);
  user_->Key("ctrl+a");
  user_->Type("3");
  ASSERT_TRUE(WaitForCommand(console, "RM 038E!", 2, 10s));
  ClickAndExpect(place::FaderTrim, Now(), {Trim(3, 18000)});

  // "Reset Fader" with "Apply to all faders" ticked: the in-hand setting,
  // ten reference trims, then a readback.
  user_->Click(place::AllFaders);
  Commands reset = {"WM 0330 067C!"};
  for (int n = 1; n <= 10; ++n)
    reset.push_back("TR " + std::string(n < 10 ? "0" : "") + std::to_string(n) + "2000!");
  reset.insert(reset.end(), SettingReads.begin(), SettingReads.end());
  ClickAndExpect(place::ResetFader, Now(), reset);

  // "#" shows "Set to Fader", which stores the shown position and saves.
  user_->Click(place::NumberLabel);
  ClickAndExpect(place::SetToFader, Now(), {InHand(18000), "SV!"});
}

}  // namespace
