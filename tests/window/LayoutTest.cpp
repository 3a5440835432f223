// The main window as built, against its layout: one row per component, in
// creation order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/vcl/UserInput.h"
#include "platform/vcl/vcl.h"
#include "tests/support/TestPorts.h"
#include "window/MainWindow.h"

namespace {

// The order carries meaning: IsControl takes the kinds up to CheckBox as controls. A new control
// kind goes before Timer, a kind with no place on the window after CheckBox.
enum class Kind {
  Label,
  Memo,
  RadioGroup,
  Panel,
  Button,
  ComboBox,
  Edit,
  TrackBar,
  CheckBox,
  Timer,
  MainMenu,
  MenuItem
};

// Marks rows whose component is not a windowed control, such as labels, timers and menus. The test
// holds a control to this both ways: a windowed one must have a real tab order.
const int NoTab = -1;
// Names for the handler column, to keep it apart from the plain true or false of the "on" column
// beside it.
const bool Bound = true;
const bool Unbound = false;

// What one component must look like. A row's index in Layout is also its component's index in the
// form, and the kind decides which of the other columns are compared.
struct Row {
  const char* name;
  Kind kind;
  // The control's parent, or the menu that holds the item; "" for none.
  const char* parent;
  // Compared for controls only; timers and menu rows hold 0.
  int left, top, width, height;
  // Caption or text; nullptr where the class has neither.
  const char* text;
  // Left empty, the list is not compared; the memo has a check of its own for being empty.
  std::vector<std::string> items;
  // Compared for radio groups only.
  int columns;
  // Counts within the parent, so the numbers start again inside Panel1: ComboBox1 is 0 there, just
  // as rgPhone1Chan is 0 on the form.
  int tabOrder;
  // At start: shown (controls), running (timers), check mark (menu items).
  bool on;
  // Its event (click, key press, change, tick) is bound to a handler.
  bool handler;
  // Timer period in milliseconds, compared for timers only.
  unsigned interval;
};

// There is no "CH 1": index 0 is "Off" and index 1 is "CH 2", so from there on the channel is the
// index plus one.
const std::vector<std::string> PhoneList = {"Off",  "CH 2", "CH 3", "CH 4", "CH 5",
                                            "CH 6", "CH 7", "CH 8", "CH 9", "CH 10"};
const std::vector<std::string> FaderList = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// A new row must stand where its component is created, not where it appears on the window. Tab
// order is independent of that: Memo1 is the second row but has tab order 11. For menu items the
// order of rows with the same parent is also their order in the menu.
const std::vector<Row> Layout = {
    // name           kind              parent      left top  w    h    text / caption
    {"NumLabel", Kind::Label, "Form1", 504, 16, 7, 13, "#", {}, 0, NoTab, true, Bound, 0},
    {"Memo1", Kind::Memo, "Form1", 0, 8, 529, 305, "", {}, 0, 11, false, Bound, 0},
    {"rgPhone1Chan", Kind::RadioGroup, "Form1", 160, 8, 65, 305, "Phone 1", PhoneList, 1, 0, true,
     Bound, 0},
    {"rgPhone2Chan", Kind::RadioGroup, "Form1", 240, 8, 65, 305, "Phone 2", PhoneList, 1, 1, true,
     Bound, 0},
    {"rgChan1Mic",
     Kind::RadioGroup,
     "Form1",
     8,
     8,
     137,
     41,
     "Channel 1",
     {"Mic", "Line"},
     2,
     2,
     true,
     Bound,
     0},
    {"rgChan2Mic",
     Kind::RadioGroup,
     "Form1",
     8,
     56,
     137,
     41,
     "Channel 2",
     {"Mic", "Line"},
     2,
     3,
     true,
     Bound,
     0},
    {"rgChan3AD",
     Kind::RadioGroup,
     "Form1",
     8,
     104,
     137,
     41,
     "Channel 3",
     {"Analog", "Digital 1"},
     2,
     4,
     true,
     Bound,
     0},
    {"rgChan4AD",
     Kind::RadioGroup,
     "Form1",
     8,
     152,
     137,
     41,
     "Channel 4",
     {"Analog", "Digital 2"},
     2,
     5,
     true,
     Bound,
     0},
    {"rgChan9AD",
     Kind::RadioGroup,
     "Form1",
     8,
     200,
     137,
     41,
     "Channel 9",
     {"Analog", "Digital 1"},
     2,
     6,
     true,
     Bound,
     0},
    {"rgChan10AD",
     Kind::RadioGroup,
     "Form1",
     8,
     248,
     137,
     41,
     "Channel 10",
     {"Analog", "Digital 2"},
     2,
     7,
     true,
     Bound,
     0},
    {"rgTally",
     Kind::RadioGroup,
     "Form1",
     320,
     0,
     169,
     41,
     "Output Tallies",
     {"Pulsed", "Continuous"},
     2,
     8,
     true,
     Bound,
     0},
    {"Panel1", Kind::Panel, "Form1", 320, 96, 201, 257, "", {}, 0, 9, true, Unbound, 0},
    {"Label1", Kind::Label, "Panel1", 72, 8, 27, 13, "Fader", {}, 0, NoTab, true, Unbound, 0},
    {"Label2",
     Kind::Label,
     "Panel1",
     112,
     56,
     74,
     13,
     "In Hand Setting",
     {},
     0,
     NoTab,
     false,
     Unbound,
     0},
    {"Label3", Kind::Label, "Panel1", 136, 8, 40, 13, "Reading", {}, 0, NoTab, false, Unbound, 0},
    {"ComboBox1", Kind::ComboBox, "Panel1", 72, 24, 41, 21, "1", FaderList, 0, 0, true, Bound, 0},
    {"bInHand",
     Kind::Button,
     "Panel1",
     104,
     104,
     81,
     33,
     "Set to Fader",
     {},
     0,
     1,
     false,
     Bound,
     0},
    {"bTrim", Kind::Button, "Panel1", 88, 176, 81, 33, "Fader Trim", {}, 0, 2, true, Bound, 0},
    {"eInHand", Kind::Edit, "Panel1", 136, 72, 41, 21, "32768", {}, 0, 3, false, Unbound, 0},
    {"eFaderReading", Kind::Edit, "Panel1", 136, 24, 41, 21, "32768", {}, 0, 4, false, Unbound, 0},
    {"ProgressBar1", Kind::TrackBar, "Panel1", 16, 8, 50, 233, nullptr, {}, 0, 5, true, Unbound, 0},
    {"Button1", Kind::Button, "Panel1", 88, 216, 81, 33, "Reset Fader", {}, 0, 6, true, Bound, 0},
    {"AllFaders",
     Kind::CheckBox,
     "Panel1",
     72,
     152,
     113,
     17,
     "Apply to all faders",
     {},
     0,
     7,
     true,
     Unbound,
     0},
    {"bTerminal",
     Kind::Button,
     "Form1",
     24,
     328,
     113,
     25,
     "Terminal Window",
     {},
     0,
     10,
     true,
     Bound,
     0},
    {"rgAutoCue",
     Kind::RadioGroup,
     "Form1",
     320,
     48,
     169,
     41,
     "AutoCue",
     {"On", "Off"},
     2,
     12,
     true,
     Bound,
     0},
    {"bClearMemo",
     Kind::Button,
     "Form1",
     160,
     328,
     89,
     25,
     "Clear Terminal",
     {},
     0,
     13,
     false,
     Bound,
     0},
    {"Timer1", Kind::Timer, "", 0, 0, 0, 0, nullptr, {}, 0, NoTab, true, Bound, 1000},
    {"MainMenu1", Kind::MainMenu, "", 0, 0, 0, 0, nullptr, {}, 0, NoTab, false, Unbound, 0},
    {"COMPort1", Kind::MenuItem, "MainMenu1", 0, 0, 0, 0, "COMPort", {}, 0, NoTab, false, Bound, 0},
    {"COM11", Kind::MenuItem, "COMPort1", 0, 0, 0, 0, "COM1", {}, 0, NoTab, true, Bound, 0},
    {"COM21", Kind::MenuItem, "COMPort1", 0, 0, 0, 0, "COM2", {}, 0, NoTab, false, Bound, 0},
    {"COM31", Kind::MenuItem, "COMPort1", 0, 0, 0, 0, "COM3", {}, 0, NoTab, false, Bound, 0},
    {"COM41", Kind::MenuItem, "COMPort1", 0, 0, 0, 0, "COM4", {}, 0, NoTab, false, Bound, 0},
    {"N1", Kind::MenuItem, "COMPort1", 0, 0, 0, 0, "-", {}, 0, NoTab, false, Unbound, 0},
    {"Ports1", Kind::MenuItem, "COMPort1", 0, 0, 0, 0, "Ports...", {}, 0, NoTab, false, Bound, 0},
    {"Refresh1", Kind::MenuItem, "MainMenu1", 0, 0, 0, 0, "Refresh", {}, 0, NoTab, false, Bound, 0},
    {"Settings1",
     Kind::MenuItem,
     "MainMenu1",
     0,
     0,
     0,
     0,
     "Settings",
     {},
     0,
     NoTab,
     false,
     Unbound,
     0},
    {"SaveSettings1",
     Kind::MenuItem,
     "Settings1",
     0,
     0,
     0,
     0,
     "Save Settings...",
     {},
     0,
     NoTab,
     false,
     Bound,
     0},
    {"CompareWithFile1",
     Kind::MenuItem,
     "Settings1",
     0,
     0,
     0,
     0,
     "Compare with File...",
     {},
     0,
     NoTab,
     false,
     Bound,
     0},
    {"LoadSettings1",
     Kind::MenuItem,
     "Settings1",
     0,
     0,
     0,
     0,
     "Load Settings...",
     {},
     0,
     NoTab,
     false,
     Bound,
     0},
    {"Help1", Kind::MenuItem, "MainMenu1", 0, 0, 0, 0, "&Help", {}, 0, NoTab, false, Unbound, 0},
    {"Timer2", Kind::Timer, "", 0, 0, 0, 0, nullptr, {}, 0, NoTab, true, Bound, 100},
};

// Copies the strings into a vector, which gtest can compare with a row's items and print when they
// differ.
std::vector<std::string> Texts(const TStrings* list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list->GetCount(); ++i) texts.push_back(list->Get(i).str());
  return texts;
}

// What a component of the row's class shows and what its event is bound to,
// read through that class; a component of another class fails here.
struct Seen {
  // While this is false the other fields hold only their defaults, so it must be checked before
  // them.
  bool classMatches = false;
  // Stays empty for a memo, whose contents go into items; the memo row's "" matches that.
  std::string text;
  std::vector<std::string> items;
  int columns = 0;
  // Inspect does not fill this for panels, edits, track bars and the main menu, so their rows have
  // to say Unbound.
  bool handler = false;
  // Filled for timers and menu items; a control's visibility is read from the control itself in
  // the test.
  bool on = false;
};

// Casts to the class the row claims and notes in seen whether that worked. A component of another
// class, or a null one, gives nullptr, and the caller then reads nothing from it.
template <typename T>
T* As(TComponent* component, Seen& seen) {
  T* typed = dynamic_cast<T*>(component);
  seen.classMatches = typed != nullptr;
  return typed;
}

// A kind added to the enum without a case here comes back with classMatches false, so its row
// fails rather than passing unread.
Seen Inspect(Kind kind, TComponent* c) {
  Seen s;
  switch (kind) {
    case Kind::Label:
      if (auto* x = As<TLabel>(c, s)) {
        s.text = String(x->Caption).str();
        // Tells only that some handler is bound, not which one; the same goes for the other kinds.
        s.handler = bool(x->OnClick);
      }
      break;
    case Kind::Memo:
      if (auto* x = As<TMemo>(c, s)) {
        s.items = Texts(x->Lines);
        s.handler = bool(x->OnKeyPress);
      }
      break;
    case Kind::RadioGroup:
      if (auto* x = As<TRadioGroup>(c, s)) {
        s.text = String(x->Caption).str();
        s.items = Texts(x->Items);
        s.columns = x->Columns;
        s.handler = bool(x->OnClick);
      }
      break;
    case Kind::Panel:
      if (auto* x = As<TPanel>(c, s)) s.text = String(x->Caption).str();
      break;
    case Kind::Button:
      if (auto* x = As<TButton>(c, s)) {
        s.text = String(x->Caption).str();
        s.handler = bool(x->OnClick);
      }
      break;
    case Kind::ComboBox:
      if (auto* x = As<TComboBox>(c, s)) {
        s.text = String(x->Text).str();
        s.items = Texts(x->Items);
        s.handler = bool(x->OnChange);
      }
      break;
    case Kind::Edit:
      if (auto* x = As<TEdit>(c, s)) s.text = String(x->Text).str();
      break;
    case Kind::TrackBar:
      // Only the class is read: a track bar's row has nullptr for text, and its settings have a
      // test of their own.
      As<TTrackBar>(c, s);
      break;
    case Kind::CheckBox:
      if (auto* x = As<TCheckBox>(c, s)) {
        s.text = String(x->Caption).str();
        s.handler = bool(x->OnClick);
        // Not ticked at start; the row's "on" is its visibility.
        EXPECT_FALSE(x->Checked) << "AllFaders is ticked";
      }
      break;
    case Kind::Timer:
      if (auto* x = As<TTimer>(c, s)) {
        s.on = x->Enabled;
        s.handler = bool(x->OnTimer);
      }
      break;
    case Kind::MainMenu:
      As<TMainMenu>(c, s);
      // The items of the menu are components with rows of their own, so the class is enough here.
      break;
    case Kind::MenuItem:
      if (auto* x = As<TMenuItem>(c, s)) {
        s.text = String(x->Caption).str();
        s.on = x->Checked;
        s.handler = bool(x->OnClick);
      }
      break;
  }
  return s;
}

// Compares by position in the enum: CheckBox is 8 and passes, Timer is 9 and does not.
bool IsControl(Kind kind) { return kind <= Kind::CheckBox; }

// Gives each test a newly built window that has been through OnCreate but is not shown, so the
// values are those at start.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the constructor and OnCreate, so that both run with the ports already pointed.
    PointPorts("");
    form = new TForm1(nullptr);
    // Set before OnCreate is called, so that code reaching the window through the global finds
    // this one.
    Form1 = form;
    // As the application does once the window is built; no port setting
    // file here, so "COM1" keeps its check mark.
    form->OnCreate(form);
  }
  void TearDown() override {
    // The global still points to the window while its destructor runs, and is cleared only
    // afterwards so that no later test finds a deleted form.
    delete form;
    Form1 = nullptr;
  }

  // Turns a row's parent name into the component. The form is not one of its own components, so
  // the search would miss it and it is answered first. A name that is not found gives nullptr.
  TComponent* Named(const std::string& name) const {
    if (name == "Form1") return form;
    if (name == "MainMenu1") return form->MainMenu1;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (form->Components(i)->Name.str() == name) return form->Components(i);
    return nullptr;
  }

  // The window's fields, so that the test sees each one refers to the
  // component of its name.
  std::map<std::string, TComponent*> Fields() const {
    // A new component needs an entry here as well as a row in Layout, because the test looks the
    // name up with at(), which throws when it is missing. The order of the entries does not
    // matter.
    TForm1* f = form;
    return {{"NumLabel", f->NumLabel},
            {"Memo1", f->Memo1},
            {"rgPhone1Chan", f->rgPhone1Chan},
            {"rgPhone2Chan", f->rgPhone2Chan},
            {"rgChan1Mic", f->rgChan1Mic},
            {"rgChan2Mic", f->rgChan2Mic},
            {"rgChan3AD", f->rgChan3AD},
            {"rgChan4AD", f->rgChan4AD},
            {"rgChan9AD", f->rgChan9AD},
            {"rgChan10AD", f->rgChan10AD},
            {"rgTally", f->rgTally},
            {"Panel1", f->Panel1},
            {"Label1", f->Label1},
            {"Label2", f->Label2},
            {"Label3", f->Label3},
            {"ComboBox1", f->ComboBox1},
            {"bInHand", f->bInHand},
            {"bTrim", f->bTrim},
            {"eInHand", f->eInHand},
            {"eFaderReading", f->eFaderReading},
            {"ProgressBar1", f->ProgressBar1},
            {"Button1", f->Button1},
            {"AllFaders", f->AllFaders},
            {"bTerminal", f->bTerminal},
            {"rgAutoCue", f->rgAutoCue},
            {"bClearMemo", f->bClearMemo},
            {"Timer1", f->Timer1},
            {"MainMenu1", f->MainMenu1},
            {"COMPort1", f->COMPort1},
            {"COM11", f->COM11},
            {"COM21", f->COM21},
            {"COM31", f->COM31},
            {"COM41", f->COM41},
            {"N1", f->N1},
            {"Ports1", f->Ports1},
            {"Refresh1", f->Refresh1},
            {"Help1", f->Help1},
            {"Timer2", f->Timer2},
            {"Settings1", f->Settings1},
            {"SaveSettings1", f->SaveSettings1},
            {"CompareWithFile1", f->CompareWithFile1},
            {"LoadSettings1", f->LoadSettings1}};
  }

  // Owned by the fixture, from SetUp to TearDown.
  TForm1* form = nullptr;
};

// Walks the rows and the form's components in step, by the same index. Class and name are settled
// first, then the columns that mean something for the row's kind, and last the menus are counted
// against the rows that named them.
TEST_F(LayoutTest, EveryComponentAsTheLayoutHasIt) {
  // Fatal, because the loop uses each row's index on the form's components and the two lists must
  // be equally long.
  ASSERT_EQ(form->ComponentCount(), static_cast<int>(Layout.size()));
  std::map<std::string, TComponent*> fields = Fields();
  // Rows met so far for each menu, by the menu's name. During the walk it gives the next expected
  // place, after it the expected total.
  std::map<std::string, int> itemsInMenu;

  for (size_t i = 0; i < Layout.size(); ++i) {
    const Row& row = Layout[i];
    SCOPED_TRACE(row.name);
    TComponent* c = form->Components(static_cast<int>(i));
    // One component too many or out of order shifts those behind it, so the first mismatch ends
    // the test instead of failing row after row.
    ASSERT_EQ(c->Name.str(), row.name) << "creation order";
    EXPECT_EQ(fields.at(row.name), c) << "field bound to another component";
    // The form owns the controls on Panel1 too; who holds them on the window is the parent,
    // compared further down.
    EXPECT_EQ(c->GetOwner(), form);

    Seen seen = Inspect(row.kind, c);
    // Has to stay fatal: the static_casts below trust the row's kind and would be undefined on a
    // component of another class.
    ASSERT_TRUE(seen.classMatches) << "class";
    // rfind from position 0 matches only at the start of the name. COM11 to COM41 pass, while N1
    // and Ports1 in the same menu do not; COMPort1 also starts with "COM" but hangs under
    // MainMenu1.
    const bool portItem =
        row.parent == std::string("COMPort1") && std::string(row.name).rfind("COM", 0) == 0;
    // For a port item only the first seven characters are compared, for COM11 "COM1" and three
    // spaces, since the device name behind them depends on the ports in use.
    if (row.text != nullptr && portItem) {
      // FormCreate names the device behind each port after the COM name.
      EXPECT_EQ(seen.text.substr(0, 7), std::string(row.text) + "   ");
    } else if (row.text != nullptr) {
      EXPECT_EQ(seen.text, row.text);
    }
    // The memo's row has no items, which would skip the comparison below, so its emptiness is
    // asked for here.
    if (row.kind == Kind::Memo) {
      EXPECT_TRUE(seen.items.empty()) << "memo not empty";
    }
    if (!row.items.empty()) {
      EXPECT_EQ(seen.items, row.items);
    }
    if (row.kind == Kind::RadioGroup) {
      EXPECT_EQ(seen.columns, row.columns);
      EXPECT_EQ(static_cast<TRadioGroup*>(c)->ItemIndex, -1) << "selected before any readback";
    }
    EXPECT_EQ(seen.handler, row.handler) << "event binding";

    if (IsControl(row.kind)) {
      auto* control = static_cast<TControl*>(c);
      EXPECT_EQ(static_cast<TWinControl*>(control->Parent), Named(row.parent));
      EXPECT_EQ(control->Left, row.left);
      EXPECT_EQ(control->Top, row.top);
      EXPECT_EQ(control->Width, row.width);
      EXPECT_EQ(control->Height, row.height);
      EXPECT_EQ(control->Visible, row.on) << "visibility at start";
      // The cast and the tab column must agree: a label fails the cast and needs NoTab, while a
      // button passes it and needs a number.
      auto* winControl = dynamic_cast<TWinControl*>(control);
      EXPECT_EQ(winControl != nullptr, row.tabOrder != NoTab);
      if (winControl != nullptr) {
        EXPECT_EQ(winControl->TabOrder, row.tabOrder);
      }
    }
    if (row.kind == Kind::Timer) {
      EXPECT_EQ(seen.on, row.on) << "running";
      EXPECT_EQ(static_cast<unsigned>(static_cast<TTimer*>(c)->Interval), row.interval);
    }
    if (row.kind == Kind::MenuItem) {
      EXPECT_EQ(seen.on, row.on) << "check mark";
      // Menu items sit in their menu in the order of the rows.
      TMenuItem* menu = row.parent == std::string("MainMenu1")
                            ? form->MainMenu1->Items
                            : static_cast<TMenuItem*>(Named(row.parent));
      // Takes the next place in this menu and counts the row. Rows of other menus in between do
      // not disturb it: COMPort1 gets place 0 in MainMenu1, its own items count from 0 under
      // "COMPort1", and Refresh1 then gets place 1.
      int place = itemsInMenu[row.parent]++;
      // Fatal, so that the next line never asks for an item past the end of the menu.
      ASSERT_LT(place, menu->Count());
      EXPECT_EQ(menu->Items(place), c) << "place in " << row.parent;
    }
  }
  // No menu holds more than its rows, and the commands have no submenu.
  EXPECT_EQ(form->MainMenu1->Items->Count(), itemsInMenu["MainMenu1"]);
  // The rows add up to 6 for COMPort1, the separator N1 included, and 3 for Settings1. An extra
  // item in a menu would slip past the loop, which only looks at places that have a row.
  EXPECT_EQ(form->COMPort1->Count(), itemsInMenu["COMPort1"]);
  EXPECT_EQ(form->Settings1->Count(), itemsInMenu["Settings1"]);
  // COMPort1 and Settings1 are left out, as they are the two items that do hold others.
  for (TMenuItem* item :
       {form->COM11, form->COM21, form->COM31, form->COM41, form->N1, form->Ports1, form->Refresh1,
        form->SaveSettings1, form->CompareWithFile1, form->LoadSettings1, form->Help1})
    EXPECT_EQ(item->Count(), 0) << item->Name.str();
}

// The form has no row in Layout, since it is not among its own components, so its properties are
// checked here.
TEST_F(LayoutTest, TheWindowItself) {
  EXPECT_EQ(form->Name.str(), "Form1");
  EXPECT_EQ(String(form->Caption).str(), "Brennick Console Setup");
  EXPECT_EQ(form->Width, 549);
  EXPECT_EQ(form->Height, 406);
  EXPECT_EQ(form->Position, poDesktopCenter);
  EXPECT_EQ(form->Color, clBtnFace);
  EXPECT_EQ(String(form->Font->Name).str(), "MS Sans Serif");
  // A negative height measures the characters without the leading. 8 points at 96 dots per inch
  // are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
  EXPECT_EQ(form->Font->Height, -11);
  EXPECT_EQ(static_cast<TMainMenu*>(form->Menu), form->MainMenu1);
  // These two lines ask only whether a handler is bound; SetUp has already run the one for
  // OnCreate.
  EXPECT_TRUE(bool(form->OnCreate));
  EXPECT_TRUE(bool(form->OnDestroy));
}

// The controls whose settings go beyond place, size and text.
TEST_F(LayoutTest, TrackBarMemoAndComboBoxSettings) {
  TTrackBar* bar = form->ProgressBar1;
  EXPECT_EQ(bar->Orientation, trVertical);
  EXPECT_EQ(bar->Min, 0);
  EXPECT_EQ(bar->Max, 65536);
  // Read after OnCreate, so this is the position once that handler has run, not just the one the
  // constructor gave.
  EXPECT_EQ(bar->Position, 16000);
  // A tick each 4096 steps divides the range from 0 to 65536 into 16 equal parts.
  EXPECT_EQ(bar->Frequency, 4096);
  EXPECT_EQ(bar->TickMarks, tmBottomRight);
  EXPECT_EQ(bar->TickStyle, tsAuto);
  EXPECT_EQ(bar->ThumbLength, 20);
  // Start and end both at 0 mean that no part of the bar is marked as selected.
  EXPECT_EQ(bar->SelStart, 0);
  EXPECT_EQ(bar->SelEnd, 0);
  EXPECT_EQ(bar->LineSize, 1);
  EXPECT_EQ(bar->PageSize, 2);

  EXPECT_TRUE(form->Memo1->WordWrap);
  EXPECT_EQ(form->Memo1->ScrollBars, ssNone);
  EXPECT_FALSE(form->Memo1->ReadOnly);

  EXPECT_EQ(form->ComboBox1->ItemHeight, 13);
}

// The Tab key walks the shown controls in the layout's tab order, the fader
// panel's own controls in their place; a radio group is reached only once an
// item is selected, so before the first readback all ten are passed by.
class TabOrderTest : public LayoutTest {
 protected:
  // Gives the name of the control focused after each press; the starting control appears only if
  // the walk comes back to it. The list is shorter than presses when the focus is lost on the way.
  std::vector<std::string> TabWalk(TWinControl* start, int presses) {
    // A control can take the focus only in a window that is shown, and the fixture does not show
    // it.
    form->Show();
    start->SetFocus();
    Application->ProcessMessages();
    std::vector<std::string> walk;
    for (int i = 0; i < presses; ++i) {
      // Asked again in each round, so that the key goes to whichever control has the focus now, as
      // it would from a keyboard.
      TWinControl* focused = FocusedControl();
      if (focused == nullptr) break;
      PressKey(focused, UserKey::Tab);
      // Lets the key and the focus change it causes be handled before the focus is read.
      Application->ProcessMessages();
      focused = FocusedControl();
      // A lost focus is written down as "(none)" and the next round stops, so a failed comparison
      // shows after which control it happened.
      walk.push_back(focused == nullptr ? "(none)" : focused->Name.str());
    }
    return walk;
  }
};

TEST_F(TabOrderTest, BeforeTheFirstReadbackTabPassesEveryGroupBy) {
  // bTrim has tab order 2 in the panel. The hidden edits 3 and 4 are skipped, 5 to 7 follow, then
  // bTerminal on the form. The walk wraps past the unselected groups into the panel again, to
  // ComboBox1, skips the hidden bInHand and is back at bTrim after six presses.
  std::vector<std::string> expected = {"ProgressBar1", "Button1",   "AllFaders",
                                       "bTerminal",    "ComboBox1", "bTrim"};
  EXPECT_EQ(TabWalk(form->bTrim, 6), expected);
}

TEST_F(TabOrderTest, WithEveryGroupSetAndTheInHandControlsShown) {
  // Any selected item makes a group a stop for the Tab key; index 1 exists in each of the ten.
  for (TRadioGroup* group :
       {form->rgPhone1Chan, form->rgPhone2Chan, form->rgChan1Mic, form->rgChan2Mic, form->rgChan3AD,
        form->rgChan4AD, form->rgChan9AD, form->rgChan10AD, form->rgTally, form->rgAutoCue})
    group->ItemIndex = 1;  // not a phone's "Off", which waits half a second
  // Runs the label's handler directly, without a click. The panel then has three more stops:
  // bInHand, eInHand and eFaderReading.
  form->NumLabel->OnClick(form->NumLabel);
  // Groups 1 to 8 come first. Panel1 is number 9 on the form and is no stop itself, but its eight
  // controls take its place in their own order. Then follow bTerminal at 10 and rgAutoCue at 12;
  // Memo1 at 11 and bClearMemo at 13 are hidden, so the walk wraps to rgPhone1Chan at 0.
  std::vector<std::string> expected = {"rgPhone2Chan",  "rgChan1Mic",   "rgChan2Mic",  "rgChan3AD",
                                       "rgChan4AD",     "rgChan9AD",    "rgChan10AD",  "rgTally",
                                       "ComboBox1",     "bInHand",      "bTrim",       "eInHand",
                                       "eFaderReading", "ProgressBar1", "Button1",     "AllFaders",
                                       "bTerminal",     "rgAutoCue",    "rgPhone1Chan"};
  // One press for each of the 19 names makes exactly one lap, which ends on the control it started
  // from.
  EXPECT_EQ(TabWalk(form->rgPhone1Chan, static_cast<int>(expected.size())), expected);
}

}  // namespace
