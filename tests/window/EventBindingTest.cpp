// Every event of the layout reaches the handler of its name: each control is
// worked as the engineer works it, and what its handler does shows on the
// wire to the stand-in console or in the window.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/UserInput.h"
#include "tests/console/ConsoleFixture.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;

namespace {

class EventBindingTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Only the ticks a case makes itself: a poll of its own would mix in.
    form->Timer1->Enabled = false;
    // An error box would wait for a click that never comes.
    Application->OnException = [this](TObject*, Exception* e) {
      errors.push_back(e->Message.str());
    };
    form->Show();
    Connect();
  }
  void TearDown() override {
    Application->OnException = nullptr;
    EXPECT_TRUE(errors.empty()) << errors.front();
    ConsoleTest::TearDown();
  }
  Commands SentBy(const std::function<void()>& action, size_t count) {
    action();
    EXPECT_TRUE(console.WaitForCommands(count, 3s));
    return Sent();
  }
  std::vector<std::string> errors;
};

TEST_F(EventBindingTest, EachControlSendsItsOwnCommands) {
  TForm1* f = form;
  struct Case {
    const char* control;
    std::function<void()> action;
    Commands expected;
  } cases[] = {
      {"rgPhone1Chan", [f] { ClickRadioItem(f->rgPhone1Chan, 2); }, {"M1 03P!"}},
      {"rgPhone2Chan", [f] { ClickRadioItem(f->rgPhone2Chan, 2); }, {"WM 034A 0002!", "M2 03P!"}},
      {"rgChan1Mic", [f] { ClickRadioItem(f->rgChan1Mic, 1); }, {"MC 1-!"}},
      {"rgChan2Mic", [f] { ClickRadioItem(f->rgChan2Mic, 1); }, {"MC 2-!"}},
      {"rgChan3AD", [f] { ClickRadioItem(f->rgChan3AD, 0); }, {"AB 03A!"}},
      {"rgChan4AD", [f] { ClickRadioItem(f->rgChan4AD, 0); }, {"AB 04A!"}},
      {"rgChan9AD", [f] { ClickRadioItem(f->rgChan9AD, 0); }, {"AB 09A!"}},
      {"rgChan10AD", [f] { ClickRadioItem(f->rgChan10AD, 0); }, {"AB 10A!"}},
      {"rgTally", [f] { ClickRadioItem(f->rgTally, 1); }, {"TC +!"}},
      {"rgAutoCue", [f] { ClickRadioItem(f->rgAutoCue, 1); }, {"AQ -!"}},
      {"bTrim", [f] { ClickControl(f->bTrim); }, {"TR 012514!"}},
      {"ComboBox1",
       [f] {
         // Emptied from code, which runs nothing: typed empty, the text
         // would not read as a number.
         f->ComboBox1->Text = "";
         TypeText(f->ComboBox1, "3");
         ClickControl(f->bTrim);
       },
       {"TR 032514!"}},
      {"NumLabel then bInHand",
       [f] {
         ClickControl(f->NumLabel);
         ClickControl(f->bInHand);
       },
       {"WM 0330 17AC!", "SV!"}},
      {"Button1", [f] { ClickControl(f->Button1); }, {"WM 0330 067C!", "TR 032000!"}},
      {"Timer1",
       [f] {
         f->LinkState = LinkPolling;
         f->Timer1->OnTimer(f->Timer1);
       },
       {"RM 038E!"}},
      {"bTerminal then Memo1",
       [f] {
         ClickControl(f->bTerminal);
         f->Memo1->Clear();
         TypeText(f->Memo1, "AQ +!\r");
       },
       {"AQ +!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(SentBy(c.action, c.expected.size()), c.expected);
  }
}

// The events whose handlers send nothing show in the window instead.
TEST_F(EventBindingTest, EventsSeenInTheWindow) {
  form->ReplyCountdown = 2;
  form->Timer2->OnTimer(form->Timer2);
  EXPECT_EQ(form->ReplyCountdown, 1) << "Timer2";

  ClickControl(form->NumLabel);
  EXPECT_TRUE(form->bInHand->Visible) << "NumLabel";
  EXPECT_TRUE(form->Label3->Visible) << "NumLabel";

  ClickControl(form->bTerminal);
  EXPECT_TRUE(form->Memo1->Visible) << "bTerminal";
  EXPECT_EQ(form->bTerminal->Caption, String("Close Terminal"));

  form->Memo1->Lines->Add("a line");
  ClickControl(form->bClearMemo);
  EXPECT_EQ(form->Memo1->Lines->Count, 0) << "bClearMemo";

  form->LinkState = LinkPolling;
  ChooseMenuItem(form->Refresh1);
  EXPECT_EQ(form->LinkState, LinkRefreshPending) << "Refresh1";
  EXPECT_TRUE(Sent().empty());

  // "&Help" does nothing.
  ChooseMenuItem(form->Help1);
  EXPECT_EQ(form->LinkState, LinkRefreshPending);
  EXPECT_TRUE(Sent().empty());
}

// Each item of the "Settings" menu opens its own file dialog; cancelled,
// nothing is read or sent.
TEST_F(EventBindingTest, EachSettingsItemOpensItsFileDialog) {
  DialogAnswers answers;
  const std::pair<TMenuItem*, const char*> items[] = {{form->SaveSettings1, "Save Settings"},
                                                      {form->CompareWithFile1, "Compare with File"},
                                                      {form->LoadSettings1, "Load Settings"}};
  for (const auto& [item, title] : items) {
    SCOPED_TRACE(title);
    answers.Add({});
    ChooseMenuItem(item);
    ASSERT_FALSE(answers.Seen().empty());
    EXPECT_EQ(answers.Seen().back().title, title);
    EXPECT_TRUE(answers.Seen().back().fileDialog);
    EXPECT_EQ(answers.Unused(), 0u);
  }
  EXPECT_TRUE(Sent().empty());
}

// Each port item moves the link to its own port. No port opens here: every
// item tries its own, the one in use too (its link is not open), and clears
// all four check marks.
TEST(PortItemBindingTest, EachItemChoosesItsOwnPort) {
  PointPorts("");
  TForm1* form = new TForm1(nullptr);
  Form1 = form;
  form->Timer1->Enabled = false;
  form->Show();
  TMenuItem* const items[4] = {form->COM11, form->COM21, form->COM31, form->COM41};
  for (int item = 0; item < 4; ++item) {
    for (int inUse = 0; inUse < 4; ++inUse) {
      PortIndex = inUse;
      for (TMenuItem* each : items) each->Checked = true;
      form->Memo1->Clear();
      ChooseMenuItem(items[item]);
      for (TMenuItem* each : items)
        EXPECT_FALSE(each->Checked) << items[item]->Name.str() << " with port " << inUse;
      EXPECT_EQ(form->Memo1->Lines->Strings[1].str(),
                MissingDevicePath(item + 1) + ": no such device")
          << "the item tried its own port";
      EXPECT_EQ(PortIndex, inUse) << "a port that does not open is not taken";
    }
  }
  PortIndex = 0;
  delete form;
  Form1 = nullptr;
}

}  // namespace
