// The Ports dialog in the real program: a console served over the network by
// the real ser2net is set up as COM2 with no variable naming it, tested,
// kept, chosen and worked, and is still COM2 after a restart. A Test against
// a refused port says so while the open link goes on polling.
#include <sstream>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"
#include "tests/support/Ser2Net.h"

namespace {

using namespace std::chrono_literals;

class PortsDialogTest : public ProgramTest {
 protected:
  // Opens the dialog from the port menu; its window.
  std::string OpenPortsDialog() {
    EXPECT_TRUE(user_->ChooseFromMenu(place::ComPortMenu, place::PortsItem, place::PortMenu));
    const std::string dialog = user_->WaitForWindow("Ports");
    EXPECT_FALSE(dialog.empty()) << "no Ports dialog";
    return dialog;
  }

  // Whether a drop-down's list is open: a window of the program's own on the
  // screen beside the main window and the dialog.
  bool ListIsOpen(const std::string& dialog) {
    const ToolResult shown = RunTool({"/usr/bin/xdotool", "search", "--all", "--onlyvisible",
                                      "--pid", std::to_string(program_.Pid())},
                                     {{"DISPLAY", display_.Name()}}, 10s);
    std::istringstream windows(shown.output);
    for (std::string window; windows >> window;)
      if (window != dialog && window != user_->Window()) return true;
    return false;
  }

  // Makes a row a raw TCP network port: "N" picks its first entry that
  // begins with it in the open list, "Network port tcp:HOST:PORT"; keys go
  // to the list once it is there.
  void ChooseNetworkPort(const std::string& dialog, int row, const std::string& host, int port) {
    user_->ClickIn(dialog, place::RowChoice(row));
    ASSERT_TRUE(WaitFor([&] { return ListIsOpen(dialog); }, 10s)) << "the list did not open";
    user_->Key("N");
    user_->Key("Return");
    user_->ClickIn(dialog, place::RowHost(row));
    user_->Type(host);
    user_->ClickIn(dialog, place::RowPort(row));
    user_->Type(std::to_string(port));
  }

  // Presses the row's Test and waits until its result is more than
  // "testing..."; the result as it reads then.
  std::string PressTest(const std::string& dialog, int row) {
    user_->ClickIn(dialog, place::RowTest(row));
    std::string result;
    WaitFor(
        [&] {
          result = user_->CopyTextIn(dialog, place::RowResult(row));
          return !result.empty() && result != "testing...";
        },
        15s);
    return result;
  }

  bool WaitForTitle(const std::string& title, std::chrono::milliseconds limit) {
    return WaitFor([&] { return user_->Title() == title; }, limit);
  }
};

TEST_F(PortsDialogTest, NetworkPortSetUpTestedKeptWorkedAndStillThereAfterARestart) {
  sim::ConsoleSim& local = AddConsole(1);
  sim::ConsoleSim& served = AddConsole(2);
  test_peer::Ser2Net server({PortPath(2), false});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  SetPortPath(2, "");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(local, Poll, 1, 20s)) << ProgramOutput();

  const std::string dialog = OpenPortsDialog();
  ASSERT_FALSE(dialog.empty());
  ASSERT_NO_FATAL_FAILURE(ChooseNetworkPort(dialog, 1, "127.0.0.1", server.Port()));
  EXPECT_EQ(PressTest(dialog, 1), "answers");
  EXPECT_EQ(served.CommandsSoFar(), Commands{"RM 033B!"}) << "one read, through the server";
  user_->ClickIn(dialog, place::DialogOK);
  ASSERT_TRUE(user_->WaitForWindowGone(dialog));
  EXPECT_NE(ReadWholeFile(PortsConfFile()).find("\nCOM2=" + server.PortName() + "\n"),
            std::string::npos)
      << ReadWholeFile(PortsConfFile());

  // Chosen from the menu, COM2 is read back and polled through the server.
  const std::string title =
      "Brennick Console Setup - COM2 (127.0.0.1:" + std::to_string(server.Port()) + "): connected";
  ASSERT_TRUE(user_->ChooseFromMenu(place::ComPortMenu, 1, place::PortMenu));
  ASSERT_TRUE(WaitForCommand(served, Poll, 1, 15s)) << ProgramOutput();
  Commands expected = SettingReads;
  expected.push_back(Poll);
  Commands reads;
  for (const std::string& command : served.CommandsSoFar())
    if (command.rfind("RM ", 0) == 0) reads.push_back(command);
  reads.erase(reads.begin());  // the Test's read
  reads.resize(std::min(reads.size(), expected.size()));
  EXPECT_EQ(reads, expected);
  EXPECT_TRUE(WaitForTitle(title, 5s)) << user_->Title();

  ASSERT_TRUE(user_->RequestClose());
  ASSERT_TRUE(WaitForExit(10s).has_value()) << "the program did not end";
  EXPECT_EQ(ReadWholeFile(SettingFile()), "1\r\n");

  // Started again, the program connects to COM2, still the network port.
  const size_t heardBefore = served.CommandsSoFar().size();
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommandCount(served, heardBefore + SettingReads.size() + 1, 20s))
      << ProgramOutput();
  Commands again = served.CommandsSoFar();
  EXPECT_EQ(again[heardBefore], "RM 033B!");
  EXPECT_TRUE(WaitForTitle(title, 5s)) << user_->Title();
}

TEST_F(PortsDialogTest, RefusedPortIsToldWhileTheOpenLinkGoesOnPolling) {
  sim::ConsoleSim& local = AddConsole(1);
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_TRUE(WaitForCommand(local, Poll, 1, 20s)) << ProgramOutput();

  const std::string dialog = OpenPortsDialog();
  ASSERT_FALSE(dialog.empty());
  const int refused = test_peer::FreeLocalPort();
  ASSERT_NO_FATAL_FAILURE(ChooseNetworkPort(dialog, 2, "127.0.0.1", refused));
  const size_t pollsBefore = Count(local.CommandsSoFar(), Poll);
  EXPECT_EQ(PressTest(dialog, 2), "127.0.0.1:" + std::to_string(refused) + ": connection refused");
  // The link polls on behind the dialog.
  EXPECT_TRUE(WaitFor([&] { return Count(local.CommandsSoFar(), Poll) >= pollsBefore + 3; }, 10s))
      << Count(local.CommandsSoFar(), Poll) - pollsBefore << " polls";

  user_->ClickIn(dialog, place::DialogCancel);
  ASSERT_TRUE(user_->WaitForWindowGone(dialog));
  EXPECT_EQ(ReadWholeFile(PortsConfFile()), "") << "Cancel keeps nothing";
  EXPECT_EQ(user_->Title(), "Brennick Console Setup - COM1 (" + PortPath(1) + "): connected");
}

}  // namespace
