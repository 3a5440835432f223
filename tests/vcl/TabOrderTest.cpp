// Tab follows the tab order of each parent, nested: a panel's controls are
// visited in the panel's order at the panel's place. Hidden and disabled
// controls are passed by, and so is a radio group with no selected item; a
// group with one is reached at its selected button.
#include <string>
#include <vector>

#include "platform/vcl/UserInput.h"
#include "tests/vcl/ShownForm.h"

namespace {

class TabOrderTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    // Created in an order unlike the tab order, so that only TabOrder can
    // give the walk.
    memo = Place(new TMemo(form), form, "memo", 200, 200, 150, 60);
    panel = Place(new TPanel(form), form, "panel", 200, 10, 150, 150);
    bottom = Place(new TButton(form), form, "bottom", 10, 300, 80, 25);
    groupA = Place(new TRadioGroup(form), form, "groupA", 10, 10, 150, 60);
    groupB = Place(new TRadioGroup(form), form, "groupB", 10, 100, 150, 60);
    edit = Place(new TEdit(form), panel, "edit", 10, 10, 100, 21);
    check = Place(new TCheckBox(form), panel, "check", 10, 40, 100, 17);
    combo = Place(new TComboBox(form), panel, "combo", 10, 70, 100, 21);
    for (TRadioGroup* group : {groupA, groupB}) {
      group->Items->Add("One");
      group->Items->Add("Two");
      group->Columns = 2;
    }
    int order = 0;
    for (TWinControl* c : std::initializer_list<TWinControl*>{groupA, panel, bottom, memo, groupB})
      c->TabOrder = order++;
    order = 0;
    for (TWinControl* c : std::initializer_list<TWinControl*>{combo, edit, check})
      c->TabOrder = order++;
    ShowForm();
  }

  template <typename Control>
  Control* Place(Control* control, TWinControl* parent, const char* name, int l, int t, int w,
                 int h) {
    control->Name = name;
    control->Parent = parent;
    control->SetBounds(l, t, w, h);
    return control;
  }

  std::string FocusedName() {
    TWinControl* focused = FocusedControl();
    return focused == nullptr ? "(none)" : focused->Name.str();
  }

  std::vector<std::string> Walk(TWinControl* start, int presses, UserKey key = UserKey::Tab) {
    start->SetFocus();
    std::vector<std::string> walk;
    for (int i = 0; i < presses; ++i) {
      PressKey(FocusedControl(), key);
      walk.push_back(FocusedName());
    }
    return walk;
  }

  TMemo* memo;
  TPanel* panel;
  TButton* bottom;
  TRadioGroup* groupA;
  TRadioGroup* groupB;
  TEdit* edit;
  TCheckBox* check;
  TComboBox* combo;
};

using Walked = std::vector<std::string>;

TEST_F(TabOrderTest, TabOrderIsThePlaceInTheParentsList) {
  EXPECT_EQ(groupA->TabOrder, 0);
  EXPECT_EQ(panel->TabOrder, 1);
  EXPECT_EQ(groupB->TabOrder, 4);
  EXPECT_EQ(combo->TabOrder, 0);
  EXPECT_EQ(check->TabOrder, 2);
  // A place past the end is the end; the others close up.
  groupA->TabOrder = 99;
  EXPECT_EQ(groupA->TabOrder, 4);
  EXPECT_EQ(panel->TabOrder, 0);
  EXPECT_EQ(groupB->TabOrder, 3);
}

TEST_F(TabOrderTest, GroupsWithoutSelectionArePassedBy) {
  EXPECT_EQ(Walk(combo, 6), (Walked{"edit", "check", "bottom", "memo", "combo", "edit"}));
}

TEST_F(TabOrderTest, AGroupWithASelectionIsReachedAtItsSelectedButton) {
  groupB->ItemIndex = 1;
  EXPECT_EQ(Walk(bottom, 2), (Walked{"memo", "groupB"}));
  EXPECT_TRUE(groupB->ButtonWidget(1)->hasFocus());
  groupA->ItemIndex = 0;
  EXPECT_EQ(Walk(memo, 2), (Walked{"groupB", "groupA"}));
  EXPECT_TRUE(groupA->ButtonWidget(0)->hasFocus());
  EXPECT_EQ(Walk(groupA, 1), (Walked{"combo"}));
}

TEST_F(TabOrderTest, BackTabWalksTheOtherWay) {
  groupA->ItemIndex = 1;
  EXPECT_EQ(Walk(edit, 5, UserKey::BackTab),
            (Walked{"combo", "groupA", "memo", "bottom", "check"}));
}

TEST_F(TabOrderTest, HiddenAndDisabledControlsArePassedBy) {
  edit->Visible = false;
  bottom->Enabled = false;
  EXPECT_EQ(Walk(combo, 3), (Walked{"check", "memo", "combo"}));
  // Hiding the panel hides all that it holds.
  panel->Visible = false;
  EXPECT_EQ(Walk(memo, 1), (Walked{"memo"}));
  panel->Visible = true;
  EXPECT_EQ(Walk(memo, 1), (Walked{"combo"}));
}

TEST_F(TabOrderTest, TabLeavesTheMemoWithoutTypingIntoIt) {
  memo->SetFocus();
  PressKey(memo, UserKey::Tab);
  EXPECT_EQ(FocusedName(), "combo");
  EXPECT_EQ(memo->Lines->Count, 0);
}

TEST_F(TabOrderTest, TheFirstTabStopHasTheFocusWhenTheFormIsShown) {
  EXPECT_EQ(FocusedName(), "combo") << "the groups have no selection yet";
}

}  // namespace
