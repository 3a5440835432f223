/*
 * Prepares each drill with no stored settings file and turns the window and the sent commands into
 * plain values that a test can compare.
 */
#include "tests/drills/DrillFixture.h"

#include <algorithm>
#include <filesystem>

void DrillTest::SetUp() {
  std::error_code ignored;
  // Removed before the base set-up, so that nothing started there can read the old file. With the
  // error code passed in, a failure does not throw.
  std::filesystem::remove("tesk.cfg", ignored);
  ConsoleTest::SetUp();
}

GroupItems DrillTest::Shown() const {
  // The order must be that of GroupItems; a group with nothing selected gives -1.
  return {form->rgChan1Mic->ItemIndex,   form->rgChan2Mic->ItemIndex,   form->rgChan3AD->ItemIndex,
          form->rgChan4AD->ItemIndex,    form->rgChan9AD->ItemIndex,    form->rgChan10AD->ItemIndex,
          form->rgPhone1Chan->ItemIndex, form->rgPhone2Chan->ItemIndex, form->rgTally->ItemIndex,
          form->rgAutoCue->ItemIndex};
}

int DrillTest::MemoCount(const std::string& line) const {
  std::vector<std::string> lines = MemoLines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

void DrillTest::ExpectOnlyTableCommands(const Commands& commands) const {
  for (const std::string& command : commands)
    EXPECT_TRUE(IsCommandOfTheTable(command)) << "not a command of the table: " << command;
}

size_t DrillTest::Count(const Commands& commands, const std::string& command) {
  return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
}
