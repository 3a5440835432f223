// A form with every kind of control, placed as the main window places them,
// drawn offscreen and saved as all_controls.png in the build directory for a
// look at the classic style.
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>

#include <vector>

#include "tests/vcl/ShownForm.h"

namespace {

// Build fills the form through Put, which records every control it places, so the test can check
// them all without naming them.
class AllControlsFormTest : public ShownFormTest {
 protected:
  // Returns the control with its own type, so a caller can set its properties in the same
  // statement. The position is relative to the parent, and a control placed without Put would
  // escape the fit check.
  template <typename Control>
  Control* Put(Control* control, TWinControl* parent, int l, int t, int w, int h) {
    control->Parent = parent;
    control->SetBounds(l, t, w, h);
    controls.push_back(control);
    return control;
  }

  // Returns the group so that the caller may set ItemIndex, which has to wait until the items are
  // there.
  TRadioGroup* Group(int l, int t, int w, int h, const char* caption,
                     std::vector<const char*> items, int columns) {
    auto* group = Put(new TRadioGroup(form), form, l, t, w, h);
    group->Caption = caption;
    for (const char* item : items) group->Items->Add(item);
    group->Columns = columns;
    return group;
  }

  void Build() {
    form->Caption = "Brennick Console Setup";
    form->SetBounds(0, 0, 549, 406);
    form->Font->Name = "MS Sans Serif";
    // A negative height gives the size of the characters in pixels, without the leading: 11 pixels
    // at 96 dots per inch are about 8 points.
    form->Font->Height = -11;
    auto* menu = new TMainMenu(form);
    for (const char* caption : {"COMPort", "Refresh", "&Help"}) {
      auto* item = new TMenuItem(form);
      item->Caption = caption;
      menu->Items->Add(item);
    }
    form->Menu = menu;

    Put(new TLabel(form), form, 504, 16, 7, 13)->Caption = "#";
    std::vector<const char*> phones = {"Off",  "CH 2", "CH 3", "CH 4", "CH 5",
                                       "CH 6", "CH 7", "CH 8", "CH 9", "CH 10"};
    // Indexes count from 0, so 2 chooses "CH 3".
    Group(160, 8, 65, 305, "Phone 1", phones, 1)->ItemIndex = 2;
    Group(240, 8, 65, 305, "Phone 2", phones, 1);
    Group(8, 8, 137, 41, "Channel 1", {"Mic", "Line"}, 2)->ItemIndex = 0;
    Group(8, 56, 137, 41, "Channel 2", {"Mic", "Line"}, 2)->ItemIndex = 1;
    Group(8, 104, 137, 41, "Channel 3", {"Analog", "Digital 1"}, 2);
    Group(8, 152, 137, 41, "Channel 4", {"Analog", "Digital 2"}, 2);
    Group(8, 200, 137, 41, "Channel 9", {"Analog", "Digital 1"}, 2);
    Group(8, 248, 137, 41, "Channel 10", {"Analog", "Digital 2"}, 2);
    Group(320, 0, 169, 41, "Output Tallies", {"Pulsed", "Continuous"}, 2);
    Group(320, 48, 169, 41, "AutoCue", {"On", "Off"}, 2);

    // Controls on the panel take their positions from its corner: "Set to Fader" at (104, 104)
    // lands at about (424, 200) on the form.
    auto* panel = Put(new TPanel(form), form, 320, 96, 201, 257);
    Put(new TLabel(form), panel, 72, 8, 27, 13)->Caption = "Fader";
    Put(new TLabel(form), panel, 112, 56, 74, 13)->Caption = "In Hand Setting";
    Put(new TLabel(form), panel, 136, 8, 40, 13)->Caption = "Reading";
    auto* combo = Put(new TComboBox(form), panel, 72, 24, 41, 21);
    for (const char* item : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
      combo->Items->Add(item);
    combo->Text = "1";
    Put(new TButton(form), panel, 104, 104, 81, 33)->Caption = "Set to Fader";
    Put(new TButton(form), panel, 88, 176, 81, 33)->Caption = "Fader Trim";
    Put(new TEdit(form), panel, 136, 72, 41, 21)->Text = "32768";
    Put(new TEdit(form), panel, 136, 24, 41, 21)->Text = "32768";
    auto* bar = Put(new TTrackBar(form), panel, 16, 8, 50, 233);
    bar->Orientation = trVertical;
    bar->Max = 65536;
    bar->Position = 16000;
    // A tick every 4096 divides the range up to 65536 into 16 steps.
    bar->Frequency = 4096;
    bar->TickMarks = tmBottomRight;
    bar->ThumbLength = 20;
    Put(new TButton(form), panel, 88, 216, 81, 33)->Caption = "Reset Fader";
    Put(new TCheckBox(form), panel, 72, 152, 113, 17)->Caption = "Apply to all faders";
    Put(new TButton(form), form, 24, 328, 113, 25)->Caption = "Terminal Window";
    Put(new TButton(form), form, 160, 328, 89, 25)->Caption = "Clear Terminal";
  }

  // Borrowed pointers, in the order of placement; the controls are constructed with the form as
  // owner, and nothing here deletes them.
  std::vector<TControl*> controls;
};

TEST_F(AllControlsFormTest, EveryControlFitsTheClientAreaInTheClassicLook) {
  Build();
  ShowForm();
  QWidget* client = form->ClientWidget();
  for (TControl* control : controls) {
    // Mapping through the parents puts the panel's children in the same coordinates as controls
    // that lie directly on the form.
    QRect place(control->Widget()->mapTo(client, QPoint(0, 0)), control->Widget()->size());
    EXPECT_TRUE(client->rect().contains(place)) << control->Widget()->metaObject()->className();
  }

  auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
  // Asserted rather than expected, because the next line dereferences the proxy.
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->baseStyle()->name().toLower().toStdString(), "windows");

  QImage shot = form->Widget()->grab().toImage();
  // The directory macro must be a string literal, as it is joined to the file name at compile
  // time.
  ASSERT_TRUE(shot.save(SCREENSHOT_DIR "/all_controls.png"));
  // Bare client area between the groups shows the grey button face.
  QPoint bare = client->mapTo(form->Widget(), QPoint(150, 320));
  // The point (150, 320) lies right of the channel groups, which end at 145, left of the phone
  // group at 160, and above the buttons at 328. It is mapped to the whole form because the picture
  // includes the menu.
  EXPECT_EQ(QColor(shot.pixel(bare)), QColor(0xD4, 0xD0, 0xC8));
}

}  // namespace
