// The main window in-process with a stand-in console that misbehaves on
// purpose: what the window shows, what it sent, what it told the engineer.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/console/ConsoleFixture.h"
#include "tests/drills/CommandTable.h"

// The selected items of the ten setting groups, in the order Channel 1,
// Channel 2, Channel 3, Channel 4, Channel 9, Channel 10, Phone 1, Phone 2,
// Output Tallies, AutoCue.
using GroupItems = std::array<int, 10>;

// What the groups show for the console's start state: Channel 1 "Mic",
// Channel 2 "Line", Channels 3 and 9 "Digital 1", Phone 1 "CH 3", tallies
// "Continuous", AutoCue "Off".
constexpr GroupItems ConsoleStartState = {0, 1, 1, 0, 1, 0, 2, 0, 1, 1};
constexpr GroupItems NothingShown = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

class DrillTest : public ConsoleTest {
 protected:
  explicit DrillTest(sim::SimOptions options = {}) : ConsoleTest(std::move(options)) {}
  // Each drill starts on COM1, whatever port an earlier one left stored.
  void SetUp() override;

  // The drill steps the link supervisor itself; Timer1 must not add polls of
  // its own while the drill pumps messages.
  void OnlyHandTicks() { form->Timer1->Enabled = false; }

  GroupItems Shown() const;
  int MemoCount(const std::string& line) const;
  // Every command the console received so far.
  Commands AllSent() { return console.Console().CommandsSoFar(); }
  static size_t Count(const Commands& commands, const std::string& command);
  // Fails the test for each command that is not one of the table.
  void ExpectOnlyTableCommands(const Commands& commands) const;
};
