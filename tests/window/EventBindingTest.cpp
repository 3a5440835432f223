// Every event of the layout reaches the handler of its name: each control is
// worked as the engineer works it, and what its handler does shows on the
// wire to the stand-in console or in the window.
#include <functional>
#include <string>
#include <vector>

#include "tests/console/ConsoleFixture.h"
#include "tests/support/TestPorts.h"

using namespace std::chrono_literals;

namespace {

class EventBindingTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Connect();
  }
  Commands SentBy(const std::function<void()>& action, size_t count) {
    action();
    EXPECT_TRUE(console.WaitForCommands(count, 3s));
    return Sent();
  }
};

TEST_F(EventBindingTest, EachControlSendsItsOwnCommands) {
  TForm1* f = form;
  struct Case {
    const char* control;
    std::function<void()> action;
    Commands expected;
  } cases[] = {
      {"rgPhone1Chan", [f] { f->rgPhone1Chan->ItemIndex = 2; }, {"M1 03P!"}},
      {"rgPhone2Chan", [f] { f->rgPhone2Chan->ItemIndex = 2; }, {"WM 034A 0002!", "M2 03P!"}},
      {"rgChan1Mic", [f] { f->rgChan1Mic->ItemIndex = 1; }, {"MC 1-!"}},
      {"rgChan2Mic", [f] { f->rgChan2Mic->ItemIndex = 1; }, {"MC 2-!"}},
      {"rgChan3AD", [f] { f->rgChan3AD->ItemIndex = 0; }, {"AB 03A!"}},
      {"rgChan4AD", [f] { f->rgChan4AD->ItemIndex = 0; }, {"AB 04A!"}},
      {"rgChan9AD", [f] { f->rgChan9AD->ItemIndex = 0; }, {"AB 09A!"}},
      {"rgChan10AD", [f] { f->rgChan10AD->ItemIndex = 0; }, {"AB 10A!"}},
      {"rgTally", [f] { f->rgTally->ItemIndex = 1; }, {"TC +!"}},
      {"rgAutoCue", [f] { f->rgAutoCue->ItemIndex = 1; }, {"AQ -!"}},
      {"bTrim", [f] { f->bTrim->Click(); }, {"TR 012514!"}},
      {"ComboBox1", [f] { f->ComboBox1->Text = "3"; f->bTrim->Click(); }, {"TR 032514!"}},
      {"bInHand", [f] { f->bInHand->Click(); }, {"WM 0330 17AC!", "SV!"}},
      {"Button1", [f] { f->Button1->Click(); }, {"WM 0330 067C!", "TR 032000!"}},
      {"Timer1", [f] { f->LinkState = LinkPolling; f->Timer1->OnTimer(f->Timer1); }, {"RM 038E!"}},
      {"Memo1",
       [f] {
         f->Memo1->Clear();
         f->Memo1->Lines->Add("AQ +!");
         char key = '\r';
         f->Memo1->OnKeyPress(f->Memo1, key);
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

  form->NumLabel->OnClick(form->NumLabel);
  EXPECT_TRUE(form->bInHand->Visible) << "NumLabel";
  EXPECT_TRUE(form->Label3->Visible) << "NumLabel";

  form->bTerminal->Click();
  EXPECT_TRUE(form->Memo1->Visible) << "bTerminal";
  EXPECT_EQ(form->bTerminal->Caption, String("Close Terminal"));

  form->Memo1->Lines->Add("a line");
  form->bClearMemo->Click();
  EXPECT_EQ(form->Memo1->Lines->Count, 0) << "bClearMemo";

  form->LinkState = LinkPolling;
  form->Refresh1->Click();
  EXPECT_EQ(form->LinkState, LinkRefreshPending) << "Refresh1";
  EXPECT_TRUE(Sent().empty());

  // "&Help" does nothing.
  form->Help1->Click();
  EXPECT_EQ(form->LinkState, LinkRefreshPending);
  EXPECT_TRUE(Sent().empty());
}

// Each port item moves the link to its own port: an item is a no-op exactly
// when its port is the one in use. No port opens here, so every other item
// clears all four check marks.
TEST(PortItemBindingTest, EachItemChoosesItsOwnPort) {
  PointPorts("");
  TForm1* form = new TForm1(nullptr);
  Form1 = form;
  TMenuItem* const items[4] = {form->COM11, form->COM21, form->COM31, form->COM41};
  for (int item = 0; item < 4; ++item) {
    for (int inUse = 0; inUse < 4; ++inUse) {
      PortIndex = inUse;
      for (TMenuItem* each : items) each->Checked = true;
      items[item]->Click();
      bool moved = item != inUse;
      for (TMenuItem* each : items)
        EXPECT_EQ(each->Checked, !moved) << items[item]->Name.str() << " with port " << inUse;
      EXPECT_EQ(PortIndex, inUse) << "a port that does not open is not taken";
    }
  }
  PortIndex = 0;
  delete form;
  Form1 = nullptr;
}

}  // namespace
