// The main menu: a submenu for an item with sub-items, a command on the bar
// for one without, check marks that only the handlers set.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "platform/vcl/UserInput.h"
#include "tests/vcl/ShownForm.h"

namespace {

// Builds a small main menu on a form, chooses its items as a user would and compares the handlers'
// traces with the Qt actions behind the items. SetUp gives com1, com2 and refresh handlers that
// append to `chosen`, so a test reads there which handlers ran and in what order. port and help
// start without a handler, and com1 starts checked. The tests look at two sides that must agree:
// the item's own properties, and the QAction or QMenu that shows it.
class MenuTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    menu = new TMainMenu(form);
    port = Item(menu->Items, "COMPort");
    com1 = Item(port, "COM1");
    com2 = Item(port, "COM2");
    refresh = Item(menu->Items, "Refresh");
    help = Item(menu->Items, "&Help");
    com1->Checked = true;
    // A sender other than the item itself is recorded as "?", so a wrong sender fails the later
    // comparison of `chosen`.
    com1->OnClick = [this](TObject* s) { chosen.push_back(s == com1 ? "COM1" : "?"); };
    com2->OnClick = [this](TObject* s) { chosen.push_back(s == com2 ? "COM2" : "?"); };
    refresh->OnClick = [this](TObject* s) { chosen.push_back(s == refresh ? "Refresh" : "?"); };
    form->Menu = menu;
    ShowForm();
  }

  TMenuItem* Item(TMenuItem* parent, const char* caption) {
    // The form is the owner and `parent` the place in the menu; TearDown deletes the form alone.
    auto* item = new TMenuItem(form);
    item->Caption = caption;
    parent->Add(item);
    return item;
  }

  // The search goes through the form's widget tree and gives null when there is no bar, hence the
  // assertion before the first use.
  QMenuBar* Bar() const { return form->Widget()->findChild<QMenuBar*>(); }

  TMainMenu* menu;
  TMenuItem* port;
  TMenuItem* com1;
  TMenuItem* com2;
  TMenuItem* refresh;
  TMenuItem* help;
  std::vector<std::string> chosen;
};

TEST_F(MenuTest, TheBarHoldsTheTopItemsInOrder) {
  ASSERT_NE(Bar(), nullptr);
  QList<QAction*> entries = Bar()->actions();
  // An assertion, not an expectation: the indexing below needs three entries.
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0]->text().toStdString(), "COMPort");
  EXPECT_NE(entries[0]->menu(), nullptr) << "an item with sub-items opens a submenu";
  EXPECT_EQ(entries[1]->text().toStdString(), "Refresh");
  EXPECT_EQ(entries[1]->menu(), nullptr) << "an item without is a command on the bar";
  EXPECT_EQ(entries[2]->text().toStdString(), "&Help");
  EXPECT_EQ(port->Count(), 2);
  EXPECT_EQ(port->Items(1), com2);
}

TEST_F(MenuTest, ChoosingAnItemRunsItsHandlerAndLeavesTheCheckMarks) {
  // port has no handler in this test, so opening its submenu on the way to com2 leaves no entry in
  // `chosen`.
  ChooseMenuItem(com2);
  ChooseMenuItem(refresh);
  ChooseMenuItem(com1);
  EXPECT_EQ(chosen, (std::vector<std::string>{"COM2", "Refresh", "COM1"}));
  EXPECT_TRUE(com1->Checked) << "choosing does not tick or untick";
  EXPECT_FALSE(com2->Checked);
  EXPECT_TRUE(com1->Action()->isChecked()) << "the mark shows what the item holds";
  EXPECT_FALSE(com2->Action()->isChecked());
}

TEST_F(MenuTest, HandlersSetTheCheckMarks) {
  // Replaces the recording handler from SetUp. The mark starts on com1, so both assignments are
  // real changes.
  com2->OnClick = [this](TObject*) {
    com1->Checked = false;
    com2->Checked = true;
  };
  ChooseMenuItem(com2);
  EXPECT_FALSE(com1->Checked);
  EXPECT_TRUE(com2->Checked);
  EXPECT_TRUE(com2->Action()->isChecked());
  EXPECT_FALSE(com1->Action()->isChecked());
}

TEST_F(MenuTest, AnItemWithoutAHandlerDoesNothing) {
  ChooseMenuItem(help);
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(form->Visible);
}

TEST_F(MenuTest, OpeningASubmenuRunsItsItemsHandlerFirst) {
  port->OnClick = [this](TObject* s) {
    chosen.push_back(s == port ? "COMPort opens" : "?");
    com2->Caption = "COM2   ttyUSB0";
  };
  QMenu* submenu = port->Action()->menu();
  ASSERT_NE(submenu, nullptr);
  // popup returns without waiting for a choice, so the handler's effects can be checked while the
  // submenu is still up.
  submenu->popup(QPoint(0, 0));
  EXPECT_EQ(chosen, (std::vector<std::string>{"COMPort opens"}));
  EXPECT_EQ(submenu->actions()[1]->text().toStdString(), "COM2   ttyUSB0")
      << "the items show what the handler made of them";
  // Closed again so that the choice below has to open it anew, which adds the second "COMPort
  // opens" before "COM2".
  submenu->hide();
  ChooseMenuItem(com2);
  EXPECT_EQ(chosen, (std::vector<std::string>{"COMPort opens", "COMPort opens", "COM2"}))
      << "choosing an item opens its menu first";
}

TEST_F(MenuTest, AnItemCaptionedWithADashIsASeparator) {
  // Added after the form is shown: the existing submenu must grow from two actions to four.
  TMenuItem* line = Item(port, "-");
  TMenuItem* ports = Item(port, "Ports...");
  ASSERT_EQ(port->Action()->menu()->actions().size(), 4);
  EXPECT_TRUE(line->Action()->isSeparator());
  EXPECT_FALSE(ports->Action()->isSeparator());
  EXPECT_FALSE(com2->Action()->isSeparator());
  // The caption decides at each change, not just at creation: the same item turns into a separator
  // and back.
  ports->Caption = "-";
  EXPECT_TRUE(ports->Action()->isSeparator());
  ports->Caption = "Ports...";
  EXPECT_FALSE(ports->Action()->isSeparator());
}

TEST_F(MenuTest, ClickRunsTheHandlerFromCode) {
  refresh->Click();
  help->Click();
  EXPECT_EQ(chosen, (std::vector<std::string>{"Refresh"}));
}

}  // namespace
