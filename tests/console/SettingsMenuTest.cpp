// The "Settings" menu in the window: what it says when the console, the
// port or the file fails it, a load that is cancelled or does not take, the
// folder used last, and a choice made while a register read waits.
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "console/PortLabels.h"
#include "platform/vcl/UserInput.h"
#include "tests/console/ConsoleFixture.h"
#include "tests/support/DialogAnswers.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const Commands SettingReads = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                               "RM 0318!", "RM 033F!", "RM 0330!"};

std::string Folder() { return fs::current_path().string(); }

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = (fs::current_path() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

sim::SimOptions Options(const std::vector<sim::RegisterSetting>& registers,
                        const sim::Misbehaviour& misbehaviour = {}) {
  sim::SimOptions options;
  options.registers = registers;
  options.misbehaviour = misbehaviour;
  return options;
}

// Channel 9 on analog, so that a file of the console's values can be loaded.
const std::vector<sim::RegisterSetting> Loadable = {{0x326, 0x0004}};

sim::Misbehaviour KeepsItsInputs() {
  sim::Misbehaviour keeps;
  keeps.ignored_mnemonics = {"AB"};
  return keeps;
}

}  // namespace

class SettingsMenuTest : public ConsoleTest {
 protected:
  explicit SettingsMenuTest(sim::SimOptions options = Options(Loadable))
      : ConsoleTest(std::move(options)) {}
  void SetUp() override {
    ConsoleTest::SetUp();
    form->Timer1->Enabled = false;
  }
  // "COM1 (pts/3)", as the window names the port.
  std::string PortNamed() const { return PortAndDevice(1, ports::DeviceOfPort(1)); }
  DialogAnswers answers;
};

class SilentConsoleMenuTest : public SettingsMenuTest {
 protected:
  SilentConsoleMenuTest() : SettingsMenuTest(SilentConsole()) {}
};

class StubbornConsoleMenuTest : public SettingsMenuTest {
 protected:
  StubbornConsoleMenuTest() : SettingsMenuTest(Options(Loadable, KeepsItsInputs())) {}
};

TEST_F(SilentConsoleMenuTest, ASilentConsoleIsSaidAndNothingIsSaved) {
  Connect();
  answers.Add({(fs::current_path() / "unused").string(), true});
  answers.Add({});
  ChooseMenuItem(form->SaveSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].title, "Save Settings");
  ASSERT_EQ(answers.Seen()[1].lines.size(), 1u);
  EXPECT_EQ(answers.Seen()[1].lines[0],
            "The console on " + PortNamed() +
                " did not answer (no value from register 0x033B). Nothing was saved.");
  EXPECT_FALSE(fs::exists("unused"));
  EXPECT_EQ(Sent(), (Commands{"RM 033B!", "RM 033B!"})) << "a read is tried twice, then no more";
}

TEST_F(SettingsMenuTest, APortThatIsNotOpenIsSaid) {
  answers.Add({(fs::current_path() / "saved.conf").string(), true});
  answers.Add({});
  ChooseMenuItem(form->SaveSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].lines,
            std::vector<std::string>{PortNamed() + " is not open. Nothing was saved."});
  EXPECT_FALSE(fs::exists("saved.conf"));
}

TEST_F(SettingsMenuTest, ACancelledLoadSendsOnlyItsReads) {
  Connect();
  const std::string plan = WriteFile("plan.conf", "ch1=line\nautocue=on\n");
  answers.Add({plan, true});
  answers.Add({"", false});  // Cancel on "Send these 2 changes to COM1?"
  ChooseMenuItem(form->LoadSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].lines.back(), "Send these 2 changes to COM1?");
  EXPECT_EQ(Sent(), SettingReads);
  EXPECT_FALSE(fs::exists("journal.jsonl"));

  // Cancelling the file dialog reads nothing at all.
  answers.Add({});
  ChooseMenuItem(form->CompareWithFile1);
  EXPECT_EQ(answers.Seen().size(), 3u);
  EXPECT_EQ(Sent(), Commands{});
}

TEST_F(SettingsMenuTest, AFileTooLongToBeASettingFileIsNotRead) {
  Connect();
  const std::string big = WriteFile("big.conf", std::string(1024 * 1024 + 1, '#'));
  answers.Add({big, true});
  answers.Add({});
  ChooseMenuItem(form->LoadSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].lines,
            std::vector<std::string>{big + " cannot be read: it is longer than a setting file "
                                           "can be (1 MiB). Nothing was sent."});
  EXPECT_EQ(Sent(), Commands{});
}

TEST_F(StubbornConsoleMenuTest, ASettingThatDoesNotTakeIsNamedInTheTerminalAndTheWindow) {
  Connect();
  const std::string plan = WriteFile("plan.conf", "ch3=analog\ntally=pulsed\n");
  answers.Add({plan, true});
  answers.Add({"", true});
  answers.Add({});
  ChooseMenuItem(form->LoadSettings1);
  ASSERT_EQ(answers.Seen().size(), 3u);
  EXPECT_EQ(answers.Seen()[2].lines,
            (std::vector<std::string>{"1 setting did not take:", "Channel 3\tDigital 1\tAnalog"}));
  Commands sent = Sent();
  EXPECT_EQ(Commands(sent.begin() + 7, sent.end() - 7), (Commands{"AB 03A!", "TC -!"}));
  std::vector<std::string> lines = MemoLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Load Settings: Channel 3 did not take: it reads Digital 1, not Analog"),
            lines.end());
  EXPECT_EQ(form->rgChan3AD->ItemIndex, 1) << "the groups show what was read back";
  EXPECT_EQ(form->rgTally->ItemIndex, 0);
}

TEST_F(SettingsMenuTest, TheFileDialogsOpenOnTheFileUsedLast) {
  Connect();
  fs::create_directory("studio3");
  const std::string saved = (fs::current_path() / "studio3" / "morning.conf").string();
  answers.Add({saved, true});
  ChooseMenuItem(form->SaveSettings1);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(answers.Seen()[0].lines[0], Folder()) << "at first: the working directory";
  answers.Add({saved, true});
  answers.Add({});
  ChooseMenuItem(form->CompareWithFile1);
  ASSERT_EQ(answers.Seen().size(), 3u);
  EXPECT_EQ(answers.Seen()[1].lines[0], (fs::current_path() / "studio3").string());
  EXPECT_EQ(answers.Seen()[2].lines,
            std::vector<std::string>{"The console is set as the file says"});
}

// A choice made while a register read waits for its reply opens nothing
// until that read is over; the supervisor's next step runs it.
TEST_F(SettingsMenuTest, AChoiceDuringARegisterReadWaitsForIt) {
  Connect();
  console.Console().SetMisbehaviour([] {
    sim::Misbehaviour slow;
    slow.reply_delay_ms = 100;
    return slow;
  }());
  bool chosenDuringRead = false;
  QTimer::singleShot(30, [&] {
    chosenDuringRead = ReadWaiting();
    ChooseMenuItem(form->CompareWithFile1);
  });
  answers.Add({});
  form->RefreshSettings();
  EXPECT_TRUE(chosenDuringRead);
  EXPECT_TRUE(answers.Seen().empty()) << "no dialog inside the read";
  form->Timer1Timer(form->Timer1);
  ASSERT_EQ(answers.Seen().size(), 1u);
  EXPECT_EQ(answers.Seen()[0].title, "Compare with File");
}
