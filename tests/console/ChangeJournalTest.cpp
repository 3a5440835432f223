// The window's changes in the change journal: every kind of change writes
// its line once its commands are out; reads and what a refresh repeats are
// no change; a journal that cannot be written holds nothing back.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "console/ChangeJournal.h"
#include "journal/JournalEntry.h"
#include "platform/vcl/UserInput.h"
#include "serial/AsyncTx.h"
#include "tests/console/ConsoleFixture.h"
#include "tests/support/HeldLine.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;
using Json = nlohmann::json;

namespace {

class ChangeJournalTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    journal_ = (std::filesystem::current_path() / "journal.jsonl").string();
    setenv("BRENNICK_JOURNAL", journal_.c_str(), 1);
    std::filesystem::remove(journal_);
  }

  // What the journal holds once every line noted so far is written.
  std::vector<Json> JournalLines() const {
    EXPECT_TRUE(FlushChangeJournal(10s));
    std::vector<Json> lines;
    std::ifstream in(journal_, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      EXPECT_TRUE(Json::accept(line)) << line;
      if (Json::accept(line)) lines.push_back(Json::parse(line));
    }
    return lines;
  }

  // The lines written since the last call: setting, old, new, command.
  std::vector<std::vector<Json>> NewChanges() {
    std::vector<Json> lines = JournalLines();
    std::vector<std::vector<Json>> changes;
    for (size_t i = seen_; i < lines.size(); ++i)
      changes.push_back(
          {lines[i]["setting"], lines[i]["old"], lines[i]["new"], lines[i]["command"]});
    seen_ = lines.size();
    return changes;
  }
  // The setting and command of each line written since the last call.
  std::vector<std::vector<Json>> NewCommands() {
    std::vector<std::vector<Json>> commands;
    for (const std::vector<Json>& change : NewChanges()) commands.push_back({change[0], change[3]});
    return commands;
  }

  std::string journal_;
  size_t seen_ = 0;
};

using Changes = std::vector<std::vector<Json>>;

}  // namespace

TEST_F(ChangeJournalTest, EachKindOfChangeWritesItsLine) {
  Connect();
  // The start state: channel 1 mic, 3 and 9 Digital 1, phone 1 on channel
  // 3, continuous, AutoCue off, in-hand 1660. The refresh repeats the
  // tallies and AutoCue to the console, which is no change.
  form->RefreshSettings();
  EXPECT_EQ(Sent(), (Commands{"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!", "RM 0318!", "TC +!",
                              "RM 033F!", "AQ -!", "RM 0330!"}));
  EXPECT_EQ(NewChanges(), Changes{});

  form->rgPhone1Chan->ItemIndex = 4;
  form->rgChan9AD->ItemIndex = 0;
  form->rgChan10AD->ItemIndex = 1;
  form->rgChan4AD->ItemIndex = 1;  // takes Digital 2 from channel 10
  form->rgPhone2Chan->ItemIndex = 2;
  form->rgPhone1Chan->ItemIndex = 0;
  EXPECT_EQ(NewChanges(), (Changes{
                              {"phone1", "ch3", "ch5", "M1 05P!"},
                              {"ch9", "digital", "analog", "AB 09A!"},
                              {"ch10", "analog", "digital", "AB 10B!"},
                              {"ch4", "analog", "digital", "AB 04B!"},
                              {"ch10", "digital", "analog", "AB 10A!"},
                              {"phone2", "off", "ch3", "WM 034A 0002!M2 03P!"},
                              {"phone1", "ch5", "off", "WM 0348 00FF!SV!"},
                          }));

  // At the track bar's start, 16000: v = 49536, the trim 0x2514 = 9492 and
  // the in-hand value 6060.
  ChooseFader("3");
  ClickControl(form->bTrim);
  EXPECT_EQ(NewChanges(), (Changes{{"trim 3", nullptr, "9492", "TR 032514!"}}));
  form->bInHand->Visible = true;
  ClickControl(form->bInHand);
  EXPECT_EQ(NewChanges(), (Changes{{"inhand", "1660", "6060", "WM 0330 17AC!SV!"}}));
  form->AllFaders->Checked = true;
  ClickControl(form->Button1);
  Changes reset = {{"inhand", "6060", "1660", "WM 0330 067C!"}};
  for (int n = 1; n <= 10; ++n) {
    char command[16];
    snprintf(command, sizeof command, "TR %.02d2000!", n);
    reset.push_back({"trim " + std::to_string(n), nullptr, "8192", command});
  }
  EXPECT_EQ(NewChanges(), reset);

  form->Show();
  ClickControl(form->bTerminal);
  TypeText(form->Memo1, "RM 0330!\r");
  EXPECT_EQ(NewChanges(), (Changes{{"typed", nullptr, nullptr, "RM 0330!\r"}}));

  for (const Json& line : JournalLines()) {
    EXPECT_EQ(line["program"], "window");
    EXPECT_EQ(line["port"], "COM1");
    EXPECT_EQ(line["device"], console.Path());
    EXPECT_NE(line["user"], "");
    EXPECT_NE(line["host"], "");
    EXPECT_TRUE(ParseIsoTime(line["time"]) && ParseIsoTime(line["time"])->offsetSeconds);
  }
}

TEST_F(ChangeJournalTest, WhatDoesNotGoOutIsNoChange) {
  // No link: the groups change, nothing is sent, nothing is noted.
  form->rgChan1Mic->ItemIndex = 1;
  ClickControl(form->bTrim);
  EXPECT_FALSE(std::filesystem::exists(journal_));

  Connect();
  form->rgChan1Mic->ItemIndex = 1;  // already shown: no handler runs
  Refreshing = 1;
  form->rgChan2Mic->ItemIndex = 0;  // held back by the refresh
  Refreshing = 0;
  Sent();
  EXPECT_FALSE(std::filesystem::exists(journal_));
}

TEST_F(ChangeJournalTest, EveryByteTypedComesOutAsValidJson) {
  Connect();
  form->Show();
  ClickControl(form->bTerminal);
  // A line holds every byte but the line breaks, in pieces short enough
  // not to wrap; the writer stops at a NUL, and the journal has what went out.
  std::vector<std::string> lines;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '\r' || byte == '\n') continue;
    if (lines.empty() || lines.back().size() == 32) lines.emplace_back();
    lines.back() += static_cast<char>(byte);
  }
  lines.push_back(std::string("AB\0CD", 5));
  for (const std::string& line : lines) {
    form->Memo1->Lines->Add(String(line));
    char enter = '\r';
    form->Memo1KeyPress(form->Memo1, enter);
  }
  ASSERT_TRUE(FlushChangeJournal(10s));
  std::ifstream in(journal_, std::ios::binary);
  std::vector<std::string> written;
  for (std::string line; std::getline(in, line);) written.push_back(line);
  ASSERT_EQ(written.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(Json::accept(written[i])) << written[i];
    std::optional<JournalEntry> entry = ParseJournalLine(written[i]);
    ASSERT_TRUE(entry) << written[i];
    EXPECT_EQ(entry->command, i + 1 < lines.size() ? lines[i] + "\r" : "AB");
  }
}

TEST_F(ChangeJournalTest, AJournalThatCannotBeWrittenHoldsNoChangeBack) {
  // A plain file where the journal's folder should be: the journal is
  // written by a thread of its own, which a read-only folder made for the
  // test's thread alone would not stop.
  const std::string folder = (std::filesystem::current_path() / "not-a-folder").string();
  std::ofstream(folder) << "a file\n";
  setenv("BRENNICK_JOURNAL", (folder + "/journal.jsonl").c_str(), 1);
  Connect();
  form->rgChan1Mic->ItemIndex = 1;
  form->rgTally->ItemIndex = 0;
  form->rgPhone2Chan->ItemIndex = 5;
  EXPECT_EQ(Sent(), (Commands{"MC 1-!", "TC -!", "WM 034A 0005!", "M2 06P!"}));
  ASSERT_TRUE(FlushChangeJournal(10s));
  // The memo wraps a long line; its pieces join again without a gap.
  std::string memo;
  const std::string told = "Change journal " + folder + "/journal.jsonl cannot be opened: ";
  PumpUntil(
      [&] {
        memo.clear();
        for (const std::string& line : MemoLines()) memo += line;
        return memo.find(told) != std::string::npos;
      },
      10s);
  ASSERT_NE(memo.find(told), std::string::npos) << memo;
  EXPECT_EQ(memo.find(told, memo.find(told) + 1), std::string::npos) << "once per run";
  EXPECT_NE(memo.find("; changes are sent all the same"), std::string::npos) << memo;
}

using Noted = std::vector<std::vector<Json>>;

// The console drops off the line after a command: what is clicked then
// fails at once, and is no change.
TEST_F(ChangeJournalTest, ACommandThatFailedIsNoChange) {
  Connect();
  form->Timer1->Enabled = false;  // the link is not yet counted lost
  sim::Misbehaviour vanish;
  vanish.vanish_after_commands = 1;
  console.Console().SetMisbehaviour(vanish);
  form->rgChan1Mic->ItemIndex = 1;
  ASSERT_TRUE(PumpUntil([&] { return form->RxThread->DeviceGone(); }, 10s));
  form->rgPhone2Chan->ItemIndex = 2;
  form->AllFaders->Checked = true;
  ClickControl(form->bTrim);
  EXPECT_EQ(NewCommands(), (Noted{{"ch1", "MC 1-!"}}));
  EXPECT_EQ(console.NewCommands(), Commands{"MC 1-!"});
}

// The far end goes away during the pause of "Off": the write went out and
// the save did not, and the journal says so.
TEST_F(ChangeJournalTest, AChangeCutShortIsNotedWithWhatWentOut) {
  HeldLine line;
  PointPorts(line.Path());
  Connect();
  Refreshing = 1;
  form->rgPhone2Chan->ItemIndex = 3;
  Refreshing = 0;
  std::thread farEnd([&line] {
    std::string taken;
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (taken.find("WM 034A 00FF!") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp)
      taken += line.Take(10ms);
    line.Drop();
  });
  form->rgPhone2Chan->ItemIndex = 0;
  farEnd.join();
  EXPECT_EQ(NewCommands(), (Noted{{"phone2", "WM 034A 00FF!"}}));
}

// "Reset Fader" for all faders behind a write that the line is slow to
// take: every command goes out after it, in order and whole, and each
// change is noted once it has.
TEST_F(ChangeJournalTest, ABurstBehindASlowWriteGoesOutWholeAndIsNoted) {
  HeldLine line;
  PointPorts(line.Path());
  Connect();
  form->Timer1->Enabled = false;  // no reads in between
  const std::string filler(256 * 1024, 'x');
  form->Tx->Write(filler.c_str());
  form->Memo1->Clear();
  form->AllFaders->Checked = true;
  ClickControl(form->Button1);
  std::string expected = filler + "WM 0330 067C!";
  Noted noted = {{"inhand", "WM 0330 067C!"}};
  for (int n = 1; n <= 10; ++n) {
    char command[16];
    snprintf(command, sizeof command, "TR %.02d2000!", n);
    expected += command;
    noted.push_back({"trim " + std::to_string(n), command});
  }
  EXPECT_EQ(NewCommands(), Noted{}) << "nothing has gone out yet";
  std::string taken;
  PumpUntil(
      [&] {
        taken += line.Take();
        return taken.size() >= expected.size();
      },
      20s);
  EXPECT_EQ(taken, expected);
  EXPECT_TRUE(PumpUntil([&] { return !form->Tx->Busy(); }, 10s));
  EXPECT_EQ(NewCommands(), noted);
  EXPECT_EQ(MemoLines(), std::vector<std::string>{});
}

// Another program holds the journal's lock: the window goes on, and every
// line is written once the lock is let go.
TEST_F(ChangeJournalTest, ALockedJournalLosesNoLine) {
  Connect();
  const int held = open(journal_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  form->AllFaders->Checked = true;
  ClickControl(form->Button1);
  EXPECT_FALSE(FlushChangeJournal(300ms)) << "the lines wait for the lock";
  close(held);
  Noted noted = {{"inhand", "WM 0330 067C!"}};
  for (int n = 1; n <= 10; ++n) {
    char command[16];
    snprintf(command, sizeof command, "TR %.02d2000!", n);
    noted.push_back({"trim " + std::to_string(n), command});
  }
  EXPECT_EQ(NewCommands(), noted);
}
