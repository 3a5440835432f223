// The radio group: one OnClick per change of the selection, by click, arrow
// key or code, after the new index is in place.
#include <QRadioButton>

#include <vector>

#include "platform/vcl/UserInput.h"
#include "tests/vcl/ShownForm.h"

namespace {

// Changes a radio group's selection by mouse, keyboard and code, and compares three views of it:
// ItemIndex, the indexes the handler recorded in `clicks`, and the state of the Qt buttons read by
// Checks. SetUp fills the group with three items and installs the recording handler before the
// form is shown. Since `clicks` grows by one entry per run of the handler, comparing the whole
// vector catches a missing run as well as an extra one. Some tests replace the handler or the
// items to look at nesting and layout.
class RadioGroupTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    group = new TRadioGroup(form);
    group->Parent = form;
    group->SetBounds(10, 10, 200, 100);
    group->Caption = "Channel 3";
    for (const char* item : {"Analog", "Digital 1", "Digital 2"}) group->Items->Add(item);
    // Each run of the handler records the index it finds in place.
    group->OnClick = [this](TObject* sender) {
      EXPECT_EQ(sender, group);
      clicks.push_back(group->ItemIndex);
    };
    ShowForm();
  }

  // Asks the Qt buttons rather than ItemIndex, so that a selection stored but not shown, or the
  // reverse, is noticed. The cast relies on ButtonWidget giving a QRadioButton for each item.
  std::vector<bool> Checks() const {
    std::vector<bool> checks;
    for (int i = 0; i < group->Items->Count; ++i)
      checks.push_back(static_cast<QRadioButton*>(group->ButtonWidget(i))->isChecked());
    return checks;
  }

  TRadioGroup* group = nullptr;
  std::vector<int> clicks;
};

using Clicks = std::vector<int>;
using Checked = std::vector<bool>;

TEST_F(RadioGroupTest, StartsWithNothingSelectedAndNothingShownSelected) {
  // -1 stands for no selection; the items count from 0.
  EXPECT_EQ(group->ItemIndex, -1);
  EXPECT_EQ(Checks(), (Checked{false, false, false}));
}

TEST_F(RadioGroupTest, AClickSelectsAndRunsOnClickOnce) {
  ClickRadioItem(group, 1);
  EXPECT_EQ(clicks, (Clicks{1}));
  EXPECT_EQ(Checks(), (Checked{false, true, false}));

  // The repeat must neither run the handler nor untick the button.
  ClickRadioItem(group, 1);
  EXPECT_EQ(clicks, (Clicks{1})) << "clicking the selected item changes nothing";
  EXPECT_EQ(Checks(), (Checked{false, true, false}));

  ClickRadioItem(group, 2);
  EXPECT_EQ(clicks, (Clicks{1, 2}));
  EXPECT_EQ(Checks(), (Checked{false, false, true}));
}

TEST_F(RadioGroupTest, ArrowKeysMoveTheSelectionRoundTheGroup) {
  ClickRadioItem(group, 0);
  // The arrow keys need a focused button to start from, so the test stops here if the click did
  // not give button 0 the focus.
  ASSERT_TRUE(group->ButtonWidget(0)->hasFocus());
  // Each step starts where the one before ended, so the order matters. Down from 2 wraps to 0 and
  // Up from 0 wraps to 2; Right and Left act as Down and Up.
  struct Step {
    UserKey key;
    int index;
  } steps[] = {{UserKey::Down, 1},
               {UserKey::Right, 2},
               {UserKey::Down, 0},
               {UserKey::Up, 2},
               {UserKey::Left, 1}};
  // Starts with 0 because the click above has already been recorded; the full list becomes 0, 1,
  // 2, 0, 2, 1.
  Clicks expected = {0};
  for (const Step& step : steps) {
    PressKey(group, step.key);
    expected.push_back(step.index);
    EXPECT_EQ(group->ItemIndex, step.index);
    EXPECT_TRUE(group->ButtonWidget(step.index)->hasFocus()) << "the focus follows the selection";
  }
  EXPECT_EQ(clicks, expected);
  EXPECT_EQ(Checks(), (Checked{false, true, false}));
}

TEST_F(RadioGroupTest, SettingTheIndexFromCodeRunsOnClickOnlyOnAChange) {
  // The selection starts at -1, so 1 is a change and is recorded; the second assignment finds 1
  // already in place.
  group->ItemIndex = 1;
  EXPECT_EQ(clicks, (Clicks{1}));
  group->ItemIndex = 1;
  EXPECT_EQ(clicks, (Clicks{1})) << "the same index runs nothing";
  group->ItemIndex = 0;
  EXPECT_EQ(clicks, (Clicks{1, 0}));
  EXPECT_EQ(Checks(), (Checked{true, false, false}));
}

TEST_F(RadioGroupTest, AnIndexBeyondTheLastSelectsTheLast) {
  // 9 is cut to 2, the last of three items, and the handler sees 2, not 9. The 5 below is cut to 2
  // as well, and the comparison for a change uses the cut value.
  group->ItemIndex = 9;
  EXPECT_EQ(group->ItemIndex, 2);
  EXPECT_EQ(clicks, (Clicks{2}));
  group->ItemIndex = 5;
  EXPECT_EQ(clicks, (Clicks{2})) << "still the last: no change";
  EXPECT_EQ(Checks(), (Checked{false, false, true}));
}

TEST_F(RadioGroupTest, ClearingTheSelectionShowsNothingSelected) {
  group->ItemIndex = 2;
  // Clearing does change the index, but runs no handler. It also forgets the old selection, which
  // is why the later click on item 2 counts as new.
  group->ItemIndex = -1;
  EXPECT_EQ(group->ItemIndex, -1);
  EXPECT_EQ(Checks(), (Checked{false, false, false}));
  EXPECT_EQ(clicks, (Clicks{2})) << "no item was selected, so no click";
  ClickRadioItem(group, 2);
  EXPECT_EQ(clicks, (Clicks{2, 2})) << "selecting the same item again is a change";
}

// As Channel 3's handler does with Channel 9: a handler that sets another
// group runs that group's handler once, inside its own.
TEST_F(RadioGroupTest, AHandlerThatSetsAnotherGroupRunsItsHandlerOnce) {
  auto* other = new TRadioGroup(form);
  other->Parent = form;
  other->SetBounds(10, 120, 200, 60);
  other->Items->Add("Analog");
  other->Items->Add("Digital 1");
  std::vector<std::string> order;
  // Records both before and after setting the other group, so that the order shows whether the
  // inner handler ran within this one.
  group->OnClick = [&](TObject*) {
    order.push_back("group " + std::to_string(group->ItemIndex));
    other->ItemIndex = 0;
    order.push_back("group done");
  };
  other->OnClick = [&](TObject*) { order.push_back("other " + std::to_string(other->ItemIndex)); };
  // The first click moves `other` from -1 to 0, which puts "other 0" between the two entries of
  // `group`. At the second click `other` is already at 0, so its handler stays silent.
  ClickRadioItem(group, 1);
  ClickRadioItem(group, 2);
  EXPECT_EQ(order, (std::vector<std::string>{"group 1", "other 0", "group done", "group 2",
                                             "group done"}));
}

TEST_F(RadioGroupTest, ItemsReadBackAndAMissingItemIsAnError) {
  EXPECT_EQ(group->Items->Count, 3);
  EXPECT_EQ(group->Items->Strings[1], String("Digital 1"));
  // Indexes run from 0 to Count - 1, so with three items 3 is the first one out of range.
  EXPECT_THROW(group->Items->Strings[3], Exception);
}

TEST_F(RadioGroupTest, ItemsFillTheFirstColumnDownThenTheNext) {
  group->Items->Clear();
  // Five items in two columns need three rows, 5 / 2 rounded up. Item 3 therefore opens the second
  // column beside item 0, and item 4 stands beside item 1.
  for (const char* item : {"A", "B", "C", "D", "E"}) group->Items->Add(item);
  group->Columns = 2;
  // Looks the widget up at each call, so the positions are those after the change of Columns.
  auto place = [&](int i) { return group->ButtonWidget(i)->geometry(); };
  // Three rows in the first column, two in the second, rows level.
  EXPECT_EQ(place(0).x(), place(1).x());
  EXPECT_EQ(place(1).x(), place(2).x());
  EXPECT_EQ(place(3).x(), place(4).x());
  EXPECT_GT(place(3).x(), place(0).x());
  EXPECT_LT(place(0).y(), place(1).y());
  EXPECT_LT(place(1).y(), place(2).y());
  EXPECT_EQ(place(3).y(), place(0).y());
  EXPECT_EQ(place(4).y(), place(1).y());
  // All inside the frame, below the caption.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(group->Widget()->rect().contains(place(i))) << i;
    // The height of one line of the group's font is the least distance from the top that leaves
    // room for the caption.
    EXPECT_GE(place(i).y(), QFontMetrics(group->Widget()->font()).height()) << i;
  }
}

}  // namespace
