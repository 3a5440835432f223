// Controls: places in the parent's client area, visibility, owners, the
// simple controls' events, the track bar's direction and the window font.
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyleOptionSlider>

#include <string>
#include <vector>

#include "platform/vcl/ClassicLook.h"
#include "platform/vcl/UserInput.h"
#include "tests/vcl/ShownForm.h"

namespace {

class ControlsTest : public ShownFormTest {};

TEST_F(ControlsTest, PlacesCountFromTheParentsClientArea) {
  auto* menu = new TMainMenu(form);
  auto* item = new TMenuItem(form);
  item->Caption = "File";
  menu->Items->Add(item);
  form->Menu = menu;
  auto* panel = new TPanel(form);
  panel->Parent = form;
  panel->SetBounds(20, 30, 200, 150);
  auto* button = new TButton(form);
  button->Parent = panel;
  button->Left = 5;
  button->Top = 7;
  button->Width = 60;
  button->Height = 25;
  ShowForm();
  EXPECT_EQ(button->Left, 5);
  EXPECT_EQ(button->Top, 7);
  EXPECT_EQ(button->Width, 60);
  EXPECT_EQ(button->Height, 25);
  QWidget* bar = form->Widget()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(bar, nullptr);
  // The form's widget holds the menu bar as well as the client area, so the height that
  // ClientHeight leaves out is the bar's.
  const int barHeight = form->Widget()->height() - form->ClientHeight;
  EXPECT_GT(barHeight, 10) << "the menu bar lies above the client area";
  // ScreenLeft and ScreenTop count from the form's widget, menu bar included, so the bar's height
  // enters the vertical places alone. The button adds its own place to the panel's: 20 + 5 = 25
  // across, 30 + 7 = 37 and the bar down.
  EXPECT_EQ(panel->ScreenLeft(), 20);
  EXPECT_EQ(panel->ScreenTop(), 30 + barHeight);
  EXPECT_EQ(button->ScreenLeft(), 25);
  EXPECT_EQ(button->ScreenTop(), 37 + barHeight);
}

TEST_F(ControlsTest, HidingAPanelHidesWhatItHolds) {
  auto* panel = new TPanel(form);
  panel->Parent = form;
  auto* edit = new TEdit(form);
  edit->Parent = panel;
  ShowForm();
  // Visible is the control's own flag, while Qt's isVisible also asks whether the parents are
  // shown. Hiding the panel must therefore change the second and leave the first, or the edit
  // would not come back with its panel.
  EXPECT_TRUE(edit->Widget()->isVisible());
  panel->Visible = false;
  EXPECT_TRUE(edit->Visible) << "its own flag stays";
  EXPECT_FALSE(edit->Widget()->isVisible());
  panel->Visible = true;
  EXPECT_TRUE(edit->Widget()->isVisible());
}

TEST_F(ControlsTest, ButtonsLabelsAndCheckBoxesAnswerClicks) {
  std::vector<std::string> events;
  auto* button = new TButton(form);
  button->Parent = form;
  button->SetBounds(10, 10, 80, 25);
  button->Caption = "Fader Trim";
  // The sender is compared with the control itself, so a handler run with the wrong sender leaves
  // "?" in the list and fails the final comparison.
  button->OnClick = [&](TObject* s) { events.push_back(s == button ? "button" : "?"); };
  auto* label = new TLabel(form);
  label->Parent = form;
  label->SetBounds(10, 50, 20, 13);
  label->Caption = "#";
  label->OnClick = [&](TObject* s) { events.push_back(s == label ? "label" : "?"); };
  auto* check = new TCheckBox(form);
  check->Parent = form;
  check->SetBounds(10, 80, 120, 17);
  check->Caption = "Apply to all faders";
  ShowForm();
  ClickControl(button);
  ClickControl(label);
  EXPECT_FALSE(check->Checked);
  ClickControl(check);
  EXPECT_TRUE(check->Checked);
  EXPECT_EQ(events, (std::vector<std::string>{"button", "label"}));
}

TEST_F(ControlsTest, AReadOnlyEditKeepsItsTextAndLetsItBeCopied) {
  auto* edit = new TEdit(form);
  edit->Parent = form;
  edit->SetBounds(10, 10, 60, 17);
  edit->ReadOnly = true;
  edit->BorderStyle = bsNone;
  edit->Text = "studio3.example:4001: connection refused";
  ShowForm();
  auto* line = static_cast<QLineEdit*>(edit->Widget());
  EXPECT_FALSE(line->hasFrame());
  EXPECT_EQ(edit->BorderStyle, bsNone);
  EXPECT_EQ(line->cursorPosition(), 0) << "a long text shows its beginning";
  edit->SetFocus();
  // A letter and a backspace try both ways of changing the text, adding and deleting; neither may
  // get through.
  TypeText(edit, "x\b");
  EXPECT_EQ(edit->Text, String("studio3.example:4001: connection refused"));
  line->selectAll();
  EXPECT_EQ(line->selectedText().toStdString(), "studio3.example:4001: connection refused");
  // The selection made by selectAll still stands when ReadOnly is lifted, so the typed "x"
  // replaces the whole text instead of being added to it.
  edit->ReadOnly = false;
  TypeText(edit, "x");
  EXPECT_EQ(edit->Text, String("x"));
}

// Windows draws a disabled control's text in grey, whatever colour its font
// was given.
TEST_F(ControlsTest, ADisabledControlLooksDisabledWhateverItsColours) {
  form->Font->Color = clWindowText;
  auto* label = new TLabel(form);
  label->Parent = form;
  label->Caption = "Host";
  auto* edit = new TEdit(form);
  edit->Parent = form;
  // A braced list needs one element type, hence the casts to the common base.
  for (TControl* control : {static_cast<TControl*>(label), static_cast<TControl*>(edit)}) {
    control->Enabled = false;
    // This refers to the widget's own palette and is no copy, so the check after enabling again
    // reads the palette as it then stands. The colour groups are named outright, which lets the
    // test do without showing the form.
    const QPalette& palette = control->Widget()->palette();
    EXPECT_EQ(palette.color(QPalette::Disabled, control->Widget()->foregroundRole()),
              QColor(0x80, 0x80, 0x80))
        << control->Name.str();
    control->Enabled = true;
    EXPECT_EQ(palette.color(QPalette::Active, control->Widget()->foregroundRole()),
              ClassicColor(clWindowText));
  }
}

TEST_F(ControlsTest, ALabelLiesBeneathAWindowedControlInItsPlace) {
  auto* memo = new TMemo(form);
  memo->Parent = form;
  memo->SetBounds(0, 0, 200, 100);
  auto* label = new TLabel(form);  // created after the memo, still beneath it
  label->Parent = form;
  label->SetBounds(50, 20, 20, 13);
  int clicks = 0;
  label->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  QWidget* window = form->Widget();
  // Five pixels inside the label, at (55, 25) in the window, which the memo's 200 x 100 also
  // covers. Both controls could answer for this point, so childAt tells which one lies on top.
  QPoint middle(label->ScreenLeft() + 5, label->ScreenTop() + 5);
  // childAt returns the innermost widget at the point; for a plain text edit that is its viewport,
  // not the edit itself.
  EXPECT_EQ(window->childAt(middle), static_cast<QPlainTextEdit*>(memo->Widget())->viewport());
  memo->Visible = false;
  EXPECT_EQ(window->childAt(middle), label->Widget());
  ClickControl(label);
  EXPECT_EQ(clicks, 1);
}

// A vertical track bar has Min at the top, as the fader panel needs.
TEST_F(ControlsTest, AVerticalTrackBarHasMinAtTheTop) {
  auto* bar = new TTrackBar(form);
  bar->Parent = form;
  bar->SetBounds(16, 8, 50, 233);
  bar->Orientation = trVertical;
  bar->Max = 65536;
  bar->Frequency = 4096;
  bar->TickMarks = tmBottomRight;
  bar->ThumbLength = 20;
  ShowForm();
  auto* slider = static_cast<QSlider*>(bar->Widget());
  // Asks the style where it would draw the thumb, so the test sees the direction on screen and not
  // just the slider's settings. The option is filled by hand because QSlider's initStyleOption is
  // protected.
  auto thumbTop = [&] {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    // As QSlider draws itself: a vertical slider not inverted has its
    // minimum at the bottom.
    option.upsideDown = !slider->invertedAppearance();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .top();
  };
  bar->Position = 0;
  int top = thumbTop();
  bar->Position = 65536;
  EXPECT_EQ(bar->Position, 65536);
  int bottom = thumbTop();
  // The bar is 233 high and the thumb 20 long, so the thumb's top can go down to about 213. The
  // limits 10 and 180 leave room for the margins of the style and still tell the two ends apart.
  EXPECT_LT(top, 10);
  EXPECT_GT(bottom, 180);
  bar->Position = 100;
  bar->SetFocus();
  // A position away from both ends leaves room to move either way: a reversed key would give 99
  // and not stop at a limit.
  QTest::keyClick(slider, Qt::Key_Down);
  EXPECT_EQ(bar->Position, 101) << "Down moves the thumb down, towards Max";
  EXPECT_EQ(slider->tickPosition(), QSlider::TicksRight);
  EXPECT_EQ(slider->tickInterval(), 4096);
}

TEST_F(ControlsTest, TheWindowFontIsTheClosestSansAtElevenPixels) {
  form->Font->Name = "MS Sans Serif";
  form->Font->Height = -11;
  auto* button = new TButton(form);
  button->Parent = form;
  // The font keeps the name it was given even where another family is drawn in its place. A
  // negative Height is the character height in pixels; at 96 pixels per inch 11 * 72 / 96 = 8.25,
  // read as Size 8.
  EXPECT_EQ(form->Font->Name, String("MS Sans Serif"));
  EXPECT_EQ(form->Font->Height, -11);
  EXPECT_EQ(form->Font->Size, 8);
  // QFontInfo tells the font really used, where QFont would repeat the one asked for. The button
  // is given no font of its own, so this also shows that it takes the form's.
  QFontInfo shown(button->Widget()->font());
  EXPECT_EQ(shown.family().toStdString(), "Liberation Sans") << "needs fonts-liberation";
  EXPECT_EQ(shown.pixelSize(), 11);
}

// Records the order in which components go.
class Recorder : public TComponent {
 public:
  Recorder(TComponent* owner, std::string name, std::vector<std::string>* gone)
      : TComponent(owner), name_(std::move(name)), gone_(gone) {}
  ~Recorder() override { gone_->push_back(name_); }

 private:
  std::string name_;
  // Borrowed: the list must outlive the recorder, whose destructor still writes to it.
  std::vector<std::string>* gone_;
};

TEST(ComponentTest, AnOwnerDestroysItsComponentsLastCreatedFirst) {
  std::vector<std::string> gone;
  auto* owner = new TComponent(nullptr);
  new Recorder(owner, "first", &gone);
  auto* second = new Recorder(owner, "second", &gone);
  new Recorder(owner, "third", &gone);
  EXPECT_EQ(owner->ComponentCount(), 3);
  // Taken from the middle, so that the owner must close the gap in its list. Were "second" still
  // listed, deleting the owner would destroy it again; what remains goes in reverse order, "third"
  // and then "first".
  delete second;
  EXPECT_EQ(owner->ComponentCount(), 2) << "a component leaves its owner when destroyed";
  delete owner;
  EXPECT_EQ(gone, (std::vector<std::string>{"second", "third", "first"}));
}

TEST(ComponentTest, DestroyingAParentDestroysTheControlsItHolds) {
  auto* owner = new TComponent(nullptr);
  auto* panel = new TPanel(owner);
  auto* button = new TButton(owner);
  button->Parent = panel;
  EXPECT_EQ(owner->ComponentCount(), 2);
  // The button has two ties, to its owner and to its parent. The parent destroys it here, and it
  // must leave the owner's list as well, or deleting the owner would reach a button already gone.
  delete panel;
  EXPECT_EQ(owner->ComponentCount(), 0) << "the button went with its parent";
  delete owner;
}

}  // namespace
