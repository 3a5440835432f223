// The port menu: a port whose device is missing leaves the program without a
// link; another port with a console on it connects there, and the port chosen
// last is the one stored at exit.
#include <thread>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"

namespace {

using namespace std::chrono_literals;

class PortMenuTest : public ProgramTest {};

TEST_F(PortMenuTest, MissingPortThenAnotherConsoleWhichIsStored) {
  sim::ConsoleSim& first = AddConsole(1);
  sim::ConsoleSim& second = AddConsole(3);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(first, Poll, 1, 20s));

  // COM2 leads nowhere: the link to COM1 is closed and none opens.
  ASSERT_TRUE(user_->ChooseFromMenu(place::ComPortMenu, 1, place::PortMenu));
  std::this_thread::sleep_for(500ms);
  const size_t heardByFirst = first.CommandsSoFar().size();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(first.CommandsSoFar().size(), heardByFirst) << "COM1 hears nothing more";
  EXPECT_TRUE(second.CommandsSoFar().empty());

  // COM3: the second console is read back and polled. Its settings are those
  // the groups show already, so only the reads go out.
  ASSERT_TRUE(user_->ChooseFromMenu(place::ComPortMenu, 2, place::PortMenu));
  ASSERT_TRUE(WaitForCommand(second, Poll, 1, 10s));
  Commands expected = SettingReads;
  expected.push_back(Poll);
  Commands heard = second.CommandsSoFar();
  EXPECT_EQ(Commands(heard.begin(), heard.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(first.CommandsSoFar().size(), heardByFirst);

  ASSERT_TRUE(user_->RequestClose());
  std::optional<ExitStatus> status = WaitForExit(10s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(ReadWholeFile(SettingFile()), "2\r\n");
}

}  // namespace
