// Each click on a setting group's radio button sends that choice to the
// console at once; "Refresh" on the menu bar reads everything back.
#include <thread>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"

namespace {

using namespace std::chrono_literals;

class SettingClicksTest : public ProgramTest {};

struct Click {
  const char* what;
  place::Group group;
  int item;
  Commands sent;
};

TEST_F(SettingClicksTest, EachClickSendsItsChoice) {
  sim::ConsoleSim& console = AddConsole(1);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(console, Poll, 1, 20s)) << "the start-up readback did not finish";

  // The console's start state shows Channel 1 "Mic", Channel 2 "Line",
  // Channels 3 and 9 "Digital 1", Channels 4 and 10 "Analog", Phone 1
  // "CH 3", Phone 2 "Off", tallies "Continuous" and AutoCue "Off".
  const Click clicks[] = {
      {"Channel 1 Line", place::Channel1, 1, {"MC 1-!"}},
      {"Channel 2 Mic", place::Channel2, 0, {"MC 2+!"}},
      {"Channel 3 Analog", place::Channel3, 0, {"AB 03A!"}},
      {"Channel 4 Digital 2, Channel 10 already analog", place::Channel4, 1, {"AB 04B!"}},
      {"Channel 10 Digital 2 takes it from Channel 4", place::Channel10, 1, {"AB 10B!", "AB 04A!"}},
      {"Phone 1 CH 10", place::Phone1, 9, {"M1 10P!"}},
      {"Phone 2 CH 5", place::Phone2, 4, {"WM 034A 0004!", "M2 05P!"}},
      {"Phone 1 Off", place::Phone1, 0, {"WM 0348 00FF!", "SV!"}},
      {"Tallies Pulsed", place::Tallies, 0, {"TC -!"}},
      {"AutoCue On", place::AutoCue, 0, {"AQ +!"}},
      {"AutoCue On again sends nothing", place::AutoCue, 0, {}},
  };
  const size_t beforeClicks = console.CommandsSoFar().size();
  Commands expectedSoFar;
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.what);
    user_->Click(place::RadioItem(click.group, click.item));
    expectedSoFar.insert(expectedSoFar.end(), click.sent.begin(), click.sent.end());
    EXPECT_TRUE(WaitFor(
        [&] { return CommandsAfter(console, beforeClicks).size() >= expectedSoFar.size(); }, 10s));
    EXPECT_EQ(CommandsAfter(console, beforeClicks), expectedSoFar);
  }
  // Nothing more follows, late.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(CommandsAfter(console, beforeClicks), expectedSoFar);

  // The console took every choice, so reading it back finds what the groups
  // show and sends nothing but the reads.
  const size_t from = console.CommandsSoFar().size();
  user_->ClickMenuBar(place::RefreshMenu);
  ASSERT_TRUE(
      WaitFor([&] { return CommandsAfter(console, from).size() >= SettingReads.size(); }, 10s));
  ASSERT_TRUE(WaitForCommand(console, Poll, Count(console.CommandsSoFar(), Poll) + 1, 10s));
  EXPECT_EQ(CommandsAfter(console, from), SettingReads);
}

}  // namespace
