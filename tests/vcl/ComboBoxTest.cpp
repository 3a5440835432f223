// The combo box: OnChange runs once for every change of the text that the
// engineer makes, typed or picked, with the new text in place; a list to
// pick from (csDropDownList) takes no typing and starts with no choice.
#include <QAbstractItemView>
#include <QComboBox>

#include <string>
#include <vector>

#include "platform/vcl/UserInput.h"
#include "tests/vcl/ShownForm.h"

namespace {

using Texts = std::vector<std::string>;

// An editable combo box with four items that shows "1" and has the focus. Each run of OnChange
// adds the text it finds to changes, so a test can check both how often it ran and what was in
// place.
class ComboBoxTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    combo = new TComboBox(form);
    combo->Parent = form;
    combo->SetBounds(10, 10, 80, 21);
    for (const char* item : {"1", "2", "3", "10"}) combo->Items->Add(item);
    combo->Text = "1";
    // Attached after the first text is set, so changes records nothing from the setup.
    combo->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, combo);
      changes.push_back(String(combo->Text).str());
    };
    ShowForm();
    combo->SetFocus();
  }

  TComboBox* combo = nullptr;
  Texts changes;
};

TEST_F(ComboBoxTest, AddingItemsKeepsTheTextAndCodeChangesRunNothing) {
  EXPECT_EQ(combo->Text, String("1"));
  EXPECT_EQ(combo->Items->Count, 4);
  EXPECT_EQ(combo->Items->Strings[3], String("10"));
  // "7" is no item, so both ways of changing the text from code are tried: free text, and a choice
  // by index.
  combo->Text = "7";
  combo->ItemIndex = 1;
  EXPECT_EQ(combo->Text, String("2"));
  EXPECT_TRUE(changes.empty());
}

TEST_F(ComboBoxTest, EachTypedChangeRunsOnChangeOnce) {
  PressKey(combo, UserKey::Backspace);
  TypeText(combo, "12");
  // Backspace empties the "1", then each typed character counts as a change of its own.
  EXPECT_EQ(changes, (Texts{"", "1", "12"}));
  EXPECT_EQ(combo->Text, String("12"));
  EXPECT_EQ(combo->ItemIndex, -1) << "a typed text that is no item";
}

TEST_F(ComboBoxTest, PickingAnotherItemWithTheKeysRunsOnChangeOnce) {
  PressKey(combo, UserKey::Down);
  EXPECT_EQ(changes, (Texts{"2"}));
  EXPECT_EQ(combo->ItemIndex, 1);
}

TEST_F(ComboBoxTest, PickingAnItemFromTheListRunsOnChangeOnce) {
  auto* box = static_cast<QComboBox*>(combo->Widget());
  // The first round goes from "1" to "10" and is recorded; the second picks the item already shown
  // and must add nothing.
  for (int pick : {3, 3}) {
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The list is a window of its own: a click needs it on screen, and the next round needs it
    // gone again.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), 5000));
    // visualRect answers in the coordinates of the viewport, so the click must go to the viewport
    // and not to the list itself.
    QRect item = list->visualRect(list->model()->index(pick, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->window()->isVisible(); }, 5000));
  }
  EXPECT_EQ(changes, (Texts{"10"})) << "picking the item shown again changes nothing";
  EXPECT_EQ(combo->Text, String("10"));
}

// The same recording for a box that only lets the user pick. No item is chosen during setup, so
// the first test sees the initial state.
class ListComboBoxTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    combo = new TComboBox(form);
    combo->Parent = form;
    combo->Style = csDropDownList;
    combo->SetBounds(10, 10, 200, 21);
    for (const char* item : {"Found automatically", "ttyS0", "Network port tcp:HOST:PORT"})
      combo->Items->Add(item);
    combo->OnChange = [this](TObject*) { changes.push_back(String(combo->Text).str()); };
    ShowForm();
    combo->SetFocus();
  }

  TComboBox* combo = nullptr;
  Texts changes;
};

TEST_F(ListComboBoxTest, StartsWithNoChoiceAndCodeChoosesWithoutOnChange) {
  EXPECT_EQ(combo->Style, csDropDownList);
  EXPECT_EQ(combo->ItemIndex, -1);
  EXPECT_EQ(combo->Text, String(""));
  combo->ItemIndex = 2;
  EXPECT_EQ(combo->Text, String("Network port tcp:HOST:PORT"));
  // Setting the text selects the item that matches it; a text without a match clears the choice to
  // -1.
  combo->Text = "ttyS0";
  EXPECT_EQ(combo->ItemIndex, 1);
  combo->Text = "no such item";
  EXPECT_EQ(combo->ItemIndex, -1);
  combo->Items->Add("ttyUSB0");
  EXPECT_EQ(combo->ItemIndex, -1) << "adding an item chooses nothing";
  EXPECT_TRUE(changes.empty());
}

TEST_F(ListComboBoxTest, KeysPickItemsAndTypingEditsNoText) {
  combo->ItemIndex = 0;
  PressKey(combo, UserKey::Down);
  PressKey(combo, UserKey::Down);
  // The choice of item 0 came from code and is not recorded; the two key presses step to items 1
  // and 2, one change each.
  EXPECT_EQ(changes, (Texts{"ttyS0", "Network port tcp:HOST:PORT"}));
  EXPECT_EQ(combo->ItemIndex, 2);
  TypeText(combo, "F");
  EXPECT_EQ(combo->ItemIndex, 0) << "a letter picks the item it begins";
  EXPECT_EQ(combo->Text, String("Found automatically"));
  EXPECT_EQ(changes.back(), "Found automatically");
}

TEST_F(ListComboBoxTest, AChoiceTooLongForTheBoxIsCutWithAnEllipsis) {
  const QString longName = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KQ3JF-if00-port0";
  // Every call adds another box to the form. Boxes at the same top overlap, which does no harm:
  // grab draws only the widget it is called on.
  auto listBox = [this](int top, const QString& item) {
    auto* box = new TComboBox(form);
    box->Parent = form;
    box->Style = csDropDownList;
    box->SetBounds(10, top, 200, 21);
    box->Items->Add(item.toStdString().c_str());
    box->ItemIndex = 0;
    return static_cast<QComboBox*>(box->Widget());
  };
  QComboBox* full = listBox(40, longName);
  ASSERT_GT(full->fontMetrics().horizontalAdvance(longName), 200)
      << "the name is too long for the box";
  // Drawn exactly as a box whose choice is the name cut short.
  const QImage drawn = full->grab().toImage();
  bool matched = false;
  // The room left for the text depends on the style's frame and arrow, so each width from 100 to
  // 199 is tried until a box holding the shortened name looks identical.
  for (int width = 100; width < 200 && !matched; ++width) {
    QString cut = full->fontMetrics().elidedText(longName, Qt::ElideRight, width);
    // U+2026 is the ellipsis character. It is tested first, so a name that was not cut cannot
    // count as a match.
    matched = cut.endsWith(QChar(0x2026)) && listBox(70, cut)->grab().toImage() == drawn;
  }
  EXPECT_TRUE(matched) << "the long choice is drawn cut short with an ellipsis";
}

}  // namespace
