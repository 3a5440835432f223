// The Ports dialog with the main window: its rows show what each COM port
// leads to, Test tries a row's port on its own while the link goes on, OK
// keeps the rows in ports.conf and relabels the menu, Cancel changes nothing.
// Stand-in consoles on pseudo-terminals are the ports; the machine is a
// made-up /sys and /dev with no serial port of its own.
#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "console/ChangeJournal.h"
#include "console/PortsDialog.h"
#include "journal/JournalEntry.h"
#include "platform/vcl/ControlOf.h"
#include "platform/vcl/UserInput.h"
#include "ports/PortMap.h"
#include "ports/PortsConfFile.h"
#include "serial/OpenPort.h"
#include "tests/console/ConsoleFixture.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/HostileServer.h"
#include "tests/support/PortTree.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test_peer::HostileServer;
using test_peer::Misdeed;

namespace {

class PortsDialogTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    savedConfig = config != nullptr ? config : "";
    setenv("XDG_CONFIG_HOME", (fs::path(tree.Sys()).parent_path() / "config").c_str(), 1);
    ports::SetDiscoveryRoots(tree.Sys(), tree.Dev());
    // COM1 is the stand-in console by its variable; the others are left to
    // ports.conf and discovery.
    for (int n = 2; n <= 4; ++n) setenv(ports::PortVariable(n).c_str(), "", 1);
    form->Timer1->Enabled = false;
    // An error box would wait for a click that never comes.
    Application->OnException = [this](TObject*, Exception* e) {
      errors.push_back(e->Message.str());
    };
  }
  void TearDown() override {
    Application->OnException = nullptr;
    EXPECT_TRUE(errors.empty()) << errors.front();
    ConsoleTest::TearDown();
    ports::SetDiscoveryRoots("/sys", "/dev");
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  }

  std::string ConfPath() const { return ports::PortsConfPath(); }
  void WriteConf(const std::string& text) {
    fs::create_directories(fs::path(ConfPath()).parent_path());
    std::ofstream(ConfPath()) << text;
    ports::RemakePortMap();
  }
  std::string ReadConf() const {
    std::ifstream in(ConfPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The Ports dialog shown by "Ports...", worked by `steps` from inside its
  // loop; a dialog the steps leave open is cancelled.
  void WorkDialog(const std::function<void(TPortsDialog*)>& steps) {
    TTimer worker(nullptr);
    worker.Interval = 10;
    bool worked = false;
    worker.OnTimer = [&](TObject*) {
      TPortsDialog* dialog = ShownDialog();
      if (dialog == nullptr || worked) return;
      worked = true;
      steps(dialog);
      if (dialog->Visible && dialog->ModalResult == mrNone) dialog->ModalResult = mrCancel;
    };
    ChooseMenuItem(form->Ports1);
    worker.Enabled = false;
    EXPECT_TRUE(worked) << "the dialog did not show";
  }
  static TPortsDialog* ShownDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal == nullptr ? nullptr : dynamic_cast<TPortsDialog*>(ControlOf(modal));
  }

  // Presses Test and waits for the row's result.
  static std::string Tested(TPortsDialog* dialog, int row) {
    ClickControl(dialog->Test[row]);
    PumpUntil([&] { return String(dialog->Result[row]->Text) != String("testing..."); }, 10s);
    return String(dialog->Result[row]->Text).str();
  }

  std::vector<std::string> ItemCaptions() const {
    std::vector<std::string> captions;
    for (TMenuItem* item : {form->COM11, form->COM21, form->COM31, form->COM41})
      captions.push_back(String(item->Caption).str());
    return captions;
  }

  PortTree tree;
  std::string savedConfig;
  std::vector<std::string> errors;
};

std::string Text(TEdit* edit) { return String(edit->Text).str(); }
// Lines as one text: the memo shows a long line wrapped at its width.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}
std::string Text(TComboBox* combo) { return String(combo->Text).str(); }
std::string Text(TLabel* label) { return String(label->Caption).str(); }

TEST_F(PortsDialogTest, RowsShowWhatEachPortLeadsToAndWhichVariableWins) {
  WriteConf("COM2=/tmp/brennick-studio3-line\nCOM3=tcp:studio3.example:4001\n");
  TPortsDialog dialog(nullptr);
  dialog.LoadRows("");
  EXPECT_EQ(Text(dialog.Choice[0]), "Found automatically");
  EXPECT_EQ(Text(dialog.Note[0]), "BRENNICK_COM1 is set to " + console.Path() +
                                      ", and it wins over this choice while it is set");
  EXPECT_EQ(Text(dialog.Choice[1]), "/tmp/brennick-studio3-line");
  EXPECT_FALSE(dialog.Host[1]->Enabled);
  EXPECT_FALSE(dialog.PortNumber[1]->Enabled);
  EXPECT_FALSE(dialog.HostLabel[1]->Enabled) << "the captions look as the boxes do";
  EXPECT_FALSE(dialog.PortNumberLabel[1]->Enabled);
  EXPECT_EQ(Text(dialog.Note[1]), "");
  EXPECT_EQ(Text(dialog.Choice[2]), "Network port tcp:HOST:PORT");
  EXPECT_EQ(Text(dialog.Host[2]), "studio3.example");
  EXPECT_EQ(Text(dialog.PortNumber[2]), "4001");
  EXPECT_TRUE(dialog.Host[2]->Enabled);
  EXPECT_TRUE(dialog.PortNumber[2]->Enabled);
  EXPECT_TRUE(dialog.HostLabel[2]->Enabled);
  EXPECT_TRUE(dialog.PortNumberLabel[2]->Enabled);
  EXPECT_EQ(Text(dialog.Choice[3]), "Found automatically");
  EXPECT_EQ(Text(dialog.Note[3]), "Found now: (none)");
  EXPECT_EQ(Text(dialog.FileLabel), "Kept in " + ConfPath());
  EXPECT_EQ(dialog.Choice[3]->Items->Count, 3) << "no serial device on this machine";
}

// A row's note and its test's result sit right beneath the row, each nearer
// its own row than the next one, and at the same heights in every row.
TEST_F(PortsDialogTest, EachRowsNoteAndResultSitWithTheirRow) {
  TPortsDialog dialog(nullptr);
  auto bottom = [](TControl* control) { return control->Top + control->Height; };
  int firstOffsets[2] = {};
  for (int row = 0; row < PortRows; ++row) {
    SCOPED_TRACE(row);
    const int rowTop = std::min<int>(dialog.Choice[row]->Top, dialog.Test[row]->Top);
    const int rowBottom = std::max(bottom(dialog.Choice[row]), bottom(dialog.Test[row]));
    const int nextTop = row + 1 < PortRows
                            ? std::min<int>(dialog.Choice[row + 1]->Top, dialog.Test[row + 1]->Top)
                            : static_cast<int>(dialog.FileLabel->Top);
    for (TControl* line :
         {static_cast<TControl*>(dialog.Note[row]), static_cast<TControl*>(dialog.Result[row])}) {
      EXPECT_LT(line->Top - rowBottom, nextTop - bottom(line)) << line->Name.str();
    }
    const int offsets[] = {dialog.Note[row]->Top - rowTop, dialog.Result[row]->Top - rowTop};
    if (row == 0) std::copy(std::begin(offsets), std::end(offsets), firstOffsets);
    EXPECT_TRUE(std::equal(std::begin(offsets), std::end(offsets), firstOffsets));
  }
}

TEST_F(PortsDialogTest, TestTellsAnswersNoReplyOrWhyThePortDidNotOpen) {
  SimConsole answering;
  SimConsole silent(SilentConsole());
  PointPorts(console.Path(), "", "", "");
  for (int n = 2; n <= 4; ++n) setenv(ports::PortVariable(n).c_str(), "", 1);
  const std::string missing = "/nonexistent/brennick-test-line";
  WriteConf("COM2=" + answering.Path() + "\nCOM3=" + silent.Path() + "\nCOM4=" + missing + "\n");
  TPortsDialog dialog(nullptr);
  dialog.LoadRows("");
  dialog.Show();

  ClickControl(dialog.Test[1]);
  EXPECT_EQ(Text(dialog.Result[1]), "testing...");
  EXPECT_FALSE(dialog.Test[1]->Enabled) << "one test at a time per row";
  PumpUntil([&] { return Text(dialog.Result[1]) != "testing..."; }, 10s);
  EXPECT_EQ(Text(dialog.Result[1]), "answers");
  EXPECT_TRUE(dialog.Test[1]->Enabled);
  EXPECT_EQ(Tested(&dialog, 2), "no reply");
  EXPECT_EQ(Tested(&dialog, 3), missing + ": no such device");
  // One register read each, and nothing for the console of the link.
  EXPECT_EQ(answering.NewCommands(), Commands{"RM 033B!"});
  EXPECT_EQ(silent.NewCommands(), Commands{"RM 033B!"});
  EXPECT_TRUE(console.NewCommands().empty());

  // A row found automatically with nothing found, and a network row with no
  // port typed, say so without trying anything.
  EXPECT_EQ(Tested(&dialog, 0), "no serial port found for it");
  dialog.Choice[3]->Text = "Network port tcp:HOST:PORT";
  dialog.Host[3]->Text = "studio3.example";
  EXPECT_EQ(
      Tested(&dialog, 3),
      "\"tcp:studio3.example:\" is not a network port; write tcp:HOST:PORT or rfc2217:HOST:PORT, "
      "the port from 1 to 65535");
}

TEST_F(PortsDialogTest, TestLeavesTheOpenLinkAloneAndItGoesOnPolling) {
  SimConsole silent(SilentConsole());
  PointPorts(console.Path(), "", "", "");
  for (int n = 2; n <= 4; ++n) setenv(ports::PortVariable(n).c_str(), "", 1);
  WriteConf("COM2=" + console.Path() + "\nCOM3=" + silent.Path() + "\n");
  StartUp();
  ASSERT_EQ(form->LinkState, LinkPolling);
  form->Timer1->Enabled = true;
  console.NewCommands();

  TPortsDialog dialog(nullptr);
  dialog.LoadRows(console.Path());
  dialog.Show();
  ClickControl(dialog.Test[1]);
  EXPECT_EQ(Text(dialog.Result[1]),
            "in use: the window's link has this port open, so it is not tested");
  // While a silent console keeps a test waiting, the link polls on.
  EXPECT_EQ(Tested(&dialog, 2), "no reply");
  Commands polled = console.NewCommands();
  EXPECT_GE(polled.size(), 1u);
  for (const std::string& command : polled) EXPECT_EQ(command, "RM 038C!");
  EXPECT_EQ(TimeOuts(), 0);
}

// The link may open a port while the dialog is shown (the start-up
// connect, a lost port tried again): Test leaves that port alone meanwhile,
// as it does the port the link has open. Before, Test opened it beside the
// link, and a server that serves one client dropped the link's connection.
TEST_F(PortsDialogTest, TestLeavesAPortAloneWhileTheLinkOpensIt) {
  HostileServer server(Misdeed::kLateLineSettings);
  WriteConf("COM2=" + server.PortName() + "\n");
  TPortsDialog dialog(nullptr);
  dialog.LoadRows("");
  dialog.Show();
  const std::string opening = "in use: the window's link is opening this port, so it is not tested";
  std::string result;
  TTimer tester(nullptr);
  tester.Interval = 10;
  tester.OnTimer = [&](TObject*) {
    if (!PortOpenInProgress() || !result.empty()) return;
    ClickControl(dialog.Test[1]);
    result = Text(dialog.Result[1]);
  };
  PortIndex = 1;
  form->LinkState = LinkConnectPending;
  form->Timer1Timer(form->Timer1);
  tester.Enabled = false;
  EXPECT_EQ(result, opening);
  EXPECT_EQ(server.Connections(), 1) << "the link's connection was the only one";

  // A lost port tried again in the background.
  EXPECT_EQ(ReopenLinkQuietly(1), 0);
  ASSERT_TRUE(ReopenUnderWay());
  ClickControl(dialog.Test[1]);
  EXPECT_EQ(Text(dialog.Result[1]), opening);
  StopReopening();
}

TEST_F(PortsDialogTest, OkKeepsTheRowsAndRelabelsTheMenuCancelChangesNothing) {
  form->FormCreate(form);
  WorkDialog([](TPortsDialog* dialog) {
    dialog->Choice[3]->SetFocus();
    PressKey(dialog->Choice[3], UserKey::Down);
    EXPECT_EQ(Text(dialog->Choice[3]), "Network port tcp:HOST:PORT");
    EXPECT_TRUE(dialog->Host[3]->Enabled);
    dialog->Host[3]->SetFocus();
    TypeText(dialog->Host[3], "studio3.example");
    dialog->PortNumber[3]->SetFocus();
    TypeText(dialog->PortNumber[3], "4001");
    ClickControl(dialog->OKButton);
  });
  const std::string kept = ReadConf();
  EXPECT_NE(kept.find("\nCOM4=tcp:studio3.example:4001\n"), std::string::npos) << kept;
  EXPECT_EQ(kept.find("COM1="), std::string::npos) << "a row found automatically has no line";
  EXPECT_EQ(fs::status(ConfPath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ItemCaptions()[3], "COM4   studio3.example:4001");

  // A port that cannot be refuses OK and says why; Cancel then keeps the
  // file as it was.
  WorkDialog([](TPortsDialog* dialog) {
    EXPECT_EQ(Text(dialog->Host[3]), "studio3.example");
    dialog->PortNumber[3]->Text = "0";
    ClickControl(dialog->OKButton);
    EXPECT_TRUE(dialog->Visible);
    EXPECT_NE(Text(dialog->Result[3]).find("the port from 1 to 65535"), std::string::npos);
    dialog->PortNumber[3]->Text = "4002";
    PressKey(dialog->Choice[3], UserKey::Escape);
    EXPECT_EQ(dialog->ModalResult, mrCancel);
  });
  EXPECT_EQ(ReadConf(), kept);
  EXPECT_EQ(ItemCaptions()[3], "COM4   studio3.example:4001");
}

// ports.conf may be edited by hand: OK changes the lines of the rows that
// changed, and keeps comments, lines it cannot use, and a line another
// program added while the dialog was open.
TEST_F(PortsDialogTest, OkKeepsWhatWasEditedByHandAndWhatWasAddedMeanwhile) {
  const std::string hand =
      "# studio 3, set up by hand\n"
      "COM2=tcp:studio3.example:4001\n"
      "COM7=/dev/ttyS6\n";
  WriteConf(hand);
  form->FormCreate(form);
  WorkDialog([&](TPortsDialog* dialog) {
    EXPECT_EQ(Text(dialog->Host[1]), "studio3.example");
    std::ofstream(ConfPath(), std::ios::app) << "COM3=/dev/ttyS2\n";
    dialog->PortNumber[1]->SetFocus();
    dialog->PortNumber[1]->Text = "";
    TypeText(dialog->PortNumber[1], "4002");
    ClickControl(dialog->OKButton);
    EXPECT_EQ(dialog->ModalResult, mrOk);
  });
  EXPECT_EQ(ReadConf(),
            "# studio 3, set up by hand\n"
            "COM2=tcp:studio3.example:4002\n"
            "COM7=/dev/ttyS6\n"
            "COM3=/dev/ttyS2\n");
  EXPECT_EQ(ItemCaptions()[1], "COM2   studio3.example:4002");
}

TEST_F(PortsDialogTest, AfterOkTheOpenLinkStaysOnItsDevice) {
  WriteConf("COM2=" + console.Path() + "\n");
  form->FormCreate(form);
  ChooseMenuItem(form->COM21);
  ASSERT_NE(PortHandle, INVALID_HANDLE_VALUE);
  const HANDLE open = PortHandle;
  const std::string caption = String(form->Caption).str();
  EXPECT_EQ(caption, "Brennick Console Setup - COM2 (" + console.Path().substr(5) + "): connected");
  console.NewCommands();

  WorkDialog([](TPortsDialog* dialog) {
    EXPECT_EQ(Text(dialog->Result[1]), "");
    dialog->Choice[1]->Text = "Network port tcp:HOST:PORT";
    dialog->Host[1]->Text = "studio3.example";
    dialog->PortNumber[1]->Text = "4001";
    ClickControl(dialog->OKButton);
  });
  EXPECT_EQ(ItemCaptions()[1], "COM2   studio3.example:4001");
  EXPECT_EQ(PortHandle, open);
  EXPECT_EQ(String(form->Caption).str(), caption) << "the caption names the device still open";
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(console.NewCommands(), Commands{"RM 038C!"}) << "polling goes on";
  ChooseMenuItem(form->COM21);
  EXPECT_EQ(PortHandle, open) << "the port in use is chosen already";
}

// The open link stays on its device after OK gave its COM port another: the
// journal, the Settings menu and a saved file's comment name the device the
// link opened, not the one the map names now.
TEST_F(PortsDialogTest, AfterOkTheJournalAndTheSettingsMenuNameTheDeviceOpen) {
  const std::string journal = (fs::current_path() / "ports-ok-journal.jsonl").string();
  const std::string saved = (fs::current_path() / "opened-device.conf").string();
  fs::remove(journal);
  fs::remove(saved);
  setenv("BRENNICK_JOURNAL", journal.c_str(), 1);
  WriteConf("COM2=" + console.Path() + "\n");
  form->FormCreate(form);
  ChooseMenuItem(form->COM21);
  ASSERT_NE(PortHandle, INVALID_HANDLE_VALUE);
  WorkDialog([](TPortsDialog* dialog) {
    dialog->Choice[1]->Text = "Network port tcp:HOST:PORT";
    dialog->Host[1]->Text = "studio3.example";
    dialog->PortNumber[1]->Text = "4001";
    ClickControl(dialog->OKButton);
  });
  ASSERT_EQ(ports::DeviceOfPort(2).device, "tcp:studio3.example:4001");

  form->rgChan1Mic->ItemIndex = 1;
  ASSERT_TRUE(FlushChangeJournal(10s));
  std::ifstream lines(journal);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  const std::optional<JournalEntry> entry = ParseJournalLine(line);
  ASSERT_TRUE(entry) << line;
  EXPECT_EQ(entry->port, "COM2");
  EXPECT_EQ(entry->device, console.Path());

  DialogAnswers answers;
  answers.Add({saved, true});
  answers.Add({});  // channels 3 and 9 share their digital input, and it says so
  ChooseMenuItem(form->SaveSettings1);
  std::ifstream file(saved);
  std::string comment;
  ASSERT_TRUE(std::getline(file, comment));
  EXPECT_EQ(
      comment.rfind("# Brennick Console Setup: settings of COM2 (" + console.Path() + ") at ", 0),
      0u)
      << comment;

  const std::string plan = (fs::current_path() / "opened-device-plan.conf").string();
  std::ofstream(plan) << "ch1=mic\n";
  answers.Add({plan, true});
  answers.Add({});
  ChooseMenuItem(form->CompareWithFile1);
  ASSERT_EQ(answers.Unused(), 0u);
  ASSERT_FALSE(answers.Seen().back().lines.empty());
  EXPECT_EQ(
      answers.Seen().back().lines[0],
      "COM2 (" + console.Path().substr(5) + ") differs from opened-device-plan.conf in 1 setting:");
}

TEST_F(PortsDialogTest, TheDialogWaitsForAReadThatWaitsForItsReply) {
  console.Console().SetMisbehaviour(SilentConsole().misbehaviour);
  Connect();
  bool asked = false, shownDuringRead = false, shown = false;
  TTimer watcher(nullptr);
  watcher.Interval = 5;
  watcher.OnTimer = [&](TObject*) {
    if (ReadWaiting() && !asked) {
      asked = true;
      ChooseMenuItem(form->Ports1);
    }
    if (TPortsDialog* dialog = ShownDialog()) {
      shown = true;
      shownDuringRead = shownDuringRead || ReadWaiting();
      dialog->ModalResult = mrCancel;
    }
  };
  EXPECT_EQ(ReadRegister(0x330), NoReply);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(shown) << "not while the read waited";
  EXPECT_TRUE(PumpUntil([&] { return shown; }, 5s)) << "the dialog opens once the read has ended";
  EXPECT_FALSE(shownDuringRead);
}

TEST_F(PortsDialogTest, BadLinesOfPortsConfAreToldOnceInTheTerminal) {
  WriteConf("COM2=tcp:studio3\nCOM5=/dev/ttyS4\nCOM3=/dev/ttyS2\n");
  form->FormCreate(form);
  const std::vector<std::string> told = {
      ConfPath() +
          ": line 1: COM2: \"tcp:studio3\" is not a network port; write tcp:HOST:PORT or "
          "rfc2217:HOST:PORT, the port from 1 to 65535",
      ConfPath() + ": line 2: \"COM5\" is no port; the ports are COM1 to COM4"};
  EXPECT_EQ(Joined(MemoLines()), Joined(told));
  EXPECT_EQ(ItemCaptions()[2], "COM3   ttyS2") << "the other lines still count";
  form->COMPort1Click(form->COMPort1);
  EXPECT_EQ(Joined(MemoLines()), Joined(told)) << "told once";
  WriteConf("COM2=tcp:studio3\nCOM3=/dev/ttyS2\nCOM3=/dev/ttyS3\n");
  form->COMPort1Click(form->COMPort1);
  std::vector<std::string> more = told;
  more.push_back(ConfPath() + ": line 3: COM3 was given on line 2 already, and that line holds");
  EXPECT_EQ(Joined(MemoLines()), Joined(more));
}

}  // namespace
