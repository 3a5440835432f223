// The main window on its own, with the stand-in console as COM1: the
// handlers run as the window runs them, and the console's log shows what went
// out on the wire.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ChangeJournal.h"
#include "console/CommandChannel.h"
#include "console/ConsoleSettings.h"
#include "console/LinkSupervisor.h"
#include "serial/AsyncRxThread.h"
#include "serial/Link.h"
#include "tests/support/EventPump.h"
#include "tests/support/SimConsole.h"
#include "window/MainWindow.h"

using Commands = std::vector<std::string>;

class ConsoleTest : public ::testing::Test {
 protected:
  explicit ConsoleTest(sim::SimOptions options = {}) : console(std::move(options)) {}

  void SetUp() override {
    PortIndex = 0;
    SelectedFader = 0;
    LastFaderReading = 0;
    Refreshing = 0;
    ShowingConsole = 0;
    LastInHandValue = -1;
    ReplyTicks = 10;
    form = new TForm1(nullptr);
    Form1 = form;
  }
  void TearDown() override {
    CloseLink();
    // The journal's lines of this test are written before the next begins.
    FlushChangeJournal(std::chrono::seconds(10));
    delete form;
    Form1 = nullptr;
  }

  // Opens the link as the supervisor does, without reading anything.
  void Connect() {
    ASSERT_EQ(OpenLink(0), 1);
    form->RxThread->SetQuiet(true);
  }
  // Runs the start-up: FormCreate, then the first tick's connect.
  void StartUp() {
    form->FormCreate(form);
    form->Timer1Timer(form->Timer1);
  }

  // Types nothing: sets the fader box's text and runs its change handler as
  // an edit of the text does.
  void ChooseFader(const char* text) {
    form->ComboBox1->Text = text;
    RunHandler(form->ComboBox1, [&] { form->ComboBox1Change(form->ComboBox1); });
  }

  std::vector<std::string> MemoLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < form->Memo1->Lines->Count; ++i)
      lines.push_back(form->Memo1->Lines->Strings[i].str());
    return lines;
  }
  int TimeOuts() const {
    int count = 0;
    for (const auto& line : MemoLines()) count += line == "RS-232 receive timed out!";
    return count;
  }
  // Commands that arrived since the last call, once the line has been quiet
  // for a moment.
  Commands Sent() {
    PumpFor(std::chrono::milliseconds(60));
    return console.NewCommands();
  }

  SimConsole console;
  TForm1* form = nullptr;
};

inline sim::SimOptions SilentConsole() {
  sim::SimOptions options;
  options.misbehaviour.silent = true;
  return options;
}
