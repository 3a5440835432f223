// The "Settings" menu through the screen: Save writes the file that
// brennick-ctl backup writes, Compare shows exactly the rows that differ,
// Load sends what brennick-ctl restore sends, byte for byte, and a bad file
// is refused with its line. Every change lands in the change journal, whole,
// even while brennick-ctl writes to it at the same time.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/e2e/support/ProgramFixture.h"
#include "tests/support/ControlPlaces.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// Channel 3 on Digital 1 and channel 9 on analog (the start state has both
// on Digital 1, which no setting file may ask for); the rest as the
// stand-in starts: channel 1 mic, 2 line, 4 and 10 analog, phone 1 on
// channel 3, phone 2 off, continuous, AutoCue off, in-hand 1660.
const std::vector<sim::RegisterSetting> Loadable = {{0x326, 0x0004}};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SettingFileTest : public ProgramTest {
 protected:
  sim::ConsoleSim& StartWith(const std::vector<sim::RegisterSetting>& registers) {
    sim::SimOptions options;
    options.registers = registers;
    sim::ConsoleSim& console = AddConsole(1, options);
    return console;
  }

  void StartAndWaitForPolling(sim::ConsoleSim& console) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(WaitForCommand(console, Poll, 1, 20s)) << "the start-up readback did not finish";
  }

  // brennick-ctl with the test's ports and journal.
  ToolResult Ctl(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {BRENNICK_CTL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> environment = {{"BRENNICK_JOURNAL", JournalPath()}};
    for (int port = 1; port <= 4; ++port)
      environment["BRENNICK_COM" + std::to_string(port)] = PortPath(port);
    return RunTool(argv, environment, 30s);
  }

  std::string WorkFile(const std::string& name, const std::string& text) {
    const std::string path = (work_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Chooses the menu item and waits for its file dialog, which opens in
  // the working directory; types `name` unless it is empty (the name the
  // dialog offers is taken), accepts, and waits for the dialog to go. The
  // file dialog's window, or "".
  std::string ChooseFile(int item, const std::string& title, const std::string& name) {
    if (!user_->ChooseFromMenu(place::SettingsMenu, item, place::SettingsItems)) {
      ADD_FAILURE() << "the Settings menu did not open";
      return "";
    }
    const std::string fileDialog = user_->WaitForWindow(title);
    if (fileDialog.empty()) {
      ADD_FAILURE() << "no file dialog " << title;
      return "";
    }
    if (!name.empty()) user_->Type(name);
    user_->Key("Return");
    EXPECT_TRUE(user_->WaitForWindowGone(fileDialog)) << "the file dialog stayed";
    return fileDialog;
  }

  // Chooses a file as ChooseFile does; the window that then says what came
  // of it, or "".
  std::string ChooseFileForAnswer(int item, const std::string& title, const std::string& name) {
    const std::string fileDialog = ChooseFile(item, title, name);
    if (fileDialog.empty()) return "";
    return user_->WaitForWindow(title, fileDialog);
  }

  // What the dialog says, copied; then it is closed with `key`.
  std::string ReadAndClose(const std::string& dialog, const std::string& key = "Return") {
    EXPECT_FALSE(dialog.empty()) << "no dialog";
    if (dialog.empty()) return "";
    const std::string text = user_->CopyDialogText();
    user_->Key(key);
    EXPECT_TRUE(user_->WaitForWindowGone(dialog));
    return text;
  }

  std::vector<Json> Journal() const {
    std::vector<Json> lines;
    for (const std::string& line : LinesOf(ReadWholeFile(JournalPath()))) {
      EXPECT_TRUE(Json::accept(line)) << line;
      if (Json::accept(line)) lines.push_back(Json::parse(line));
    }
    return lines;
  }
};

}  // namespace

TEST_F(SettingFileTest, SaveWritesTheFileThatBackupWrites) {
  sim::ConsoleSim& console =
      StartWith({{0x326, 0x0004}, {0x33B, 0x0002}, {0x348, 9}, {0x330, 6060}});
  // The port is the window's once it runs: the backup comes first.
  ToolResult backup = Ctl({"backup", (root_ / "backup.conf").string()});
  ASSERT_EQ(backup.code, 0) << backup.output;
  StartAndWaitForPolling(console);

  const size_t from = console.CommandsSoFar().size();
  ASSERT_FALSE(ChooseFile(place::SaveSettings, "Save Settings", "").empty());
  const std::string saved = (work_ / "COM1-settings.conf").string();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(saved); }, 10s));
  std::vector<std::string> windowLines = LinesOf(ReadWholeFile(saved));
  std::vector<std::string> ctlLines = LinesOf(ReadWholeFile((root_ / "backup.conf").string()));
  ASSERT_EQ(windowLines.size(), 12u);
  EXPECT_EQ(windowLines[0].rfind("# Brennick Console Setup: settings of COM1 (", 0), 0u)
      << windowLines[0];
  windowLines.erase(windowLines.begin());
  ctlLines.erase(ctlLines.begin());
  EXPECT_EQ(windowLines, ctlLines) << "every value, as backup writes it";
  EXPECT_EQ(CommandsAfter(console, from), SettingReads) << "a save only reads";
  EXPECT_FALSE(std::filesystem::exists(JournalPath())) << "reading is no change";
}

TEST_F(SettingFileTest, CompareShowsExactlyTheDifferingRows) {
  sim::ConsoleSim& console = StartWith(Loadable);
  StartAndWaitForPolling(console);
  WorkFile("plan.conf",
           "# the morning show\nch1=mic\nch2=mic\nch3=digital\nphone1=ch5\nautocue=on\n"
           "inhand=1660\n");
  const size_t from = console.CommandsSoFar().size();
  const std::vector<std::string> shown = LinesOf(
      ReadAndClose(ChooseFileForAnswer(place::CompareWithFile, "Compare with File", "plan.conf")));
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_NE(shown[0].find(" differs from plan.conf in 3 settings:"), std::string::npos) << shown[0];
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()),
            (std::vector<std::string>{"Setting\tConsole\tFile", "Channel 2\tLine\tMic",
                                      "Phone 1\tCH 3\tCH 5", "AutoCue\tOff\tOn"}));
  EXPECT_EQ(CommandsAfter(console, from), SettingReads) << "nothing is sent";

  WorkFile("same.conf", "ch2=line\nphone1=ch3\n");
  const size_t again = console.CommandsSoFar().size();
  EXPECT_EQ(
      ReadAndClose(ChooseFileForAnswer(place::CompareWithFile, "Compare with File", "same.conf")),
      "The console is set as the file says\n");
  EXPECT_EQ(CommandsAfter(console, again), SettingReads);
}

TEST_F(SettingFileTest, LoadSendsWhatRestoreSendsAndJournalsEachChange) {
  // Channels 3 and 4 on their digital inputs, on both consoles.
  const std::vector<sim::RegisterSetting> before = {{0x326, 0x000C}};
  sim::ConsoleSim& console = StartWith(before);
  sim::SimOptions second;
  second.registers = before;
  sim::ConsoleSim& other = AddConsole(2, second);
  const std::string plan =
      WorkFile("plan.conf", "ch10=digital\nphone1=off\nphone2=ch5\ninhand=2000\n");
  ToolResult restore = Ctl({"--port", "COM2", "restore", plan});
  ASSERT_EQ(restore.code, 0) << restore.output;
  StartAndWaitForPolling(console);

  const size_t from = console.CommandsSoFar().size();
  const std::string question =
      ChooseFileForAnswer(place::LoadSettings, "Load Settings", "plan.conf");
  EXPECT_EQ(LinesOf(ReadAndClose(question)),
            (std::vector<std::string>{
                "COM1 (" + PortPath(1) + ") is set otherwise in 5 settings:",
                "Setting\tConsole\tFile",
                "Channel 4\tDigital 2\tAnalog",
                "Channel 10\tAnalog\tDigital 2",
                "Phone 1\tCH 3\tOff",
                "Phone 2\tOff\tCH 5",
                "In-hand\t1660 (fader position 32000)\t2000 (fader position 34304)",
                "Send these 5 changes to COM1?",
            }));
  EXPECT_EQ(ReadAndClose(user_->WaitForWindow("Load Settings", question)),
            "The console is set as plan.conf says\n");
  EXPECT_EQ(CommandsAfter(console, from), CommandsAfter(other, 0))
      << "the window and restore send the same, byte for byte";
  EXPECT_EQ(CommandsAfter(console, from).size(), 2 * SettingReads.size() + 8);
  for (int address : {0x326, 0x348, 0x34A, 0x330})
    EXPECT_EQ(console.Register(static_cast<uint16_t>(address)),
              other.Register(static_cast<uint16_t>(address)));

  const std::vector<std::vector<Json>> changes = {
      {"ch10", "analog", "digital", "AB 10B!"},
      {"ch4", "digital", "analog", "AB 04A!"},
      {"phone1", "ch3", "off", "WM 0348 00FF!SV!"},
      {"phone2", "off", "ch5", "WM 034A 0004!M2 05P!"},
      {"inhand", "1660", "2000", "WM 0330 07D0!SV!"},
  };
  // The window writes its journal's lines from a queue of their own.
  ASSERT_TRUE(WaitFor(
      [&] { return LinesOf(ReadWholeFile(JournalPath())).size() >= 2 * changes.size(); }, 20s));
  std::vector<std::vector<Json>> window, ctl;
  for (const Json& line : Journal())
    (line["program"] == "window" ? window : ctl)
        .push_back({line["setting"], line["old"], line["new"], line["command"]});
  EXPECT_EQ(window, changes);
  EXPECT_EQ(ctl, changes);
}

TEST_F(SettingFileTest, ABadFileIsRefusedWithItsLineAndNothingIsSent) {
  sim::ConsoleSim& console = StartWith(Loadable);
  StartAndWaitForPolling(console);
  WorkFile("bad.conf", "ch1=line\n# the desk\nch11=mic\nphone2=ch1\n");
  const size_t from = console.CommandsSoFar().size();
  EXPECT_EQ(ReadAndClose(ChooseFileForAnswer(place::LoadSettings, "Load Settings", "bad.conf")),
            "bad.conf is not a setting file that can be used. Nothing was sent.\n"
            "bad.conf:3: unknown setting 'ch11'\n"
            "bad.conf:4: bad value 'ch1' for phone2 (off, ch2, ch3, ch4, ch5, ch6, ch7, ch8, "
            "ch9 or ch10)\n");
  // The window polls on once the refusal is closed: two more polls, and
  // whatever the refusal might have sent would have come before them.
  const size_t polls = Count(console.CommandsSoFar(), Poll);
  ASSERT_TRUE(WaitForCommand(console, Poll, polls + 2, 10s));
  EXPECT_EQ(CommandsAfter(console, from), Commands{}) << "not even a read";
  EXPECT_FALSE(std::filesystem::exists(JournalPath()));
}

TEST_F(SettingFileTest, TheWindowAndTwoCtlRunsWritingAtOnceLeaveWholeLines) {
  sim::ConsoleSim& console = StartWith({});
  AddConsole(2);
  AddConsole(3);
  StartAndWaitForPolling(console);
  user_->Click(place::AllFaders);

  const int runs = 4;
  auto setAgainAndAgain = [&](const std::string& port, int* failures) {
    for (int run = 0; run < runs; ++run) {
      const bool even = run % 2 == 0;
      ToolResult set =
          Ctl({"--port", port, "set", even ? "ch1=line" : "ch1=mic",
               even ? "tally=pulsed" : "tally=continuous", even ? "autocue=on" : "autocue=off"});
      *failures += set.code != 0;
    }
  };
  int failures2 = 0, failures3 = 0;
  std::thread com2(setAgainAndAgain, "COM2", &failures2);
  std::thread com3(setAgainAndAgain, "COM3", &failures3);
  const int clicks = 5;
  for (int click = 0; click < clicks; ++click) user_->Click(place::FaderTrim);
  com2.join();
  com3.join();
  EXPECT_EQ(failures2 + failures3, 0);
  const size_t expected = clicks * 10 + 2 * runs * 3;
  ASSERT_TRUE(
      WaitFor([&] { return LinesOf(ReadWholeFile(JournalPath())).size() >= expected; }, 20s));
  std::map<std::string, size_t> perProgram;
  const std::vector<std::string> lines = LinesOf(ReadWholeFile(JournalPath()));
  EXPECT_EQ(lines.size(), expected);
  for (const std::string& line : lines) {
    ASSERT_TRUE(Json::accept(line)) << "a whole line: " << line;
    const Json entry = Json::parse(line);
    for (const char* field :
         {"time", "user", "host", "program", "port", "device", "setting", "old", "new", "command"})
      EXPECT_TRUE(entry.contains(field)) << field << " in " << line;
    ++perProgram[entry["program"].get<std::string>() + " " + entry["port"].get<std::string>()];
  }
  EXPECT_EQ(perProgram, (std::map<std::string, size_t>{{"window COM1", clicks * 10},
                                                       {"brennick-ctl COM2", runs * 3},
                                                       {"brennick-ctl COM3", runs * 3}}));
}

TEST_F(SettingFileTest, SaveSaysWhenAPairSharesItsDigitalInput) {
  // The stand-in's start state: channels 3 and 9 both on Digital 1.
  sim::ConsoleSim& console = StartWith({});
  StartAndWaitForPolling(console);
  EXPECT_EQ(ReadAndClose(ChooseFileForAnswer(place::SaveSettings, "Save Settings", "studio.conf")),
            "Saved to studio.conf. Channel 3 and Channel 9 both read Digital 1. Load refuses "
            "that: choose one of them in the file before loading it.\n");
  EXPECT_NE(ReadWholeFile((work_ / "studio.conf").string()).find("\nch3=digital\n"),
            std::string::npos);
}
