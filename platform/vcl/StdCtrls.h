// Standard controls: label, button, edit box, memo, combo box, check box.
#pragma once

#include "platform/vcl/Controls.h"

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);
  Property<String> Caption;
  TNotifyEvent OnClick;

 protected:
  // A label keeps the place and size it is given, and shows its whole text
  // even where the font runs wider than the one the layout was drawn with,
  // as the class library's self-sizing labels do.
  void ApplyBounds(int left, int top, int width, int height) override;
  void ReadBounds(int& left, int& top, int& width, int& height) const override;
};

// A push button. In a modal form, a button with a ModalResult closes the
// form with it once its OnClick has run; Enter clicks the Default button and
// Esc the Cancel button.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  Property<String> Caption;
  Property<TModalResult> ModalResult;
  Property<bool> Default;
  Property<bool> Cancel;
  TNotifyEvent OnClick;
  void Click();

 private:
  TModalResult modalResult_ = mrNone;
};

// A one-line edit box. A ReadOnly one still lets its text be selected and
// copied; with BorderStyle bsNone it has no frame.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  Property<String> Text;
  Property<bool> ReadOnly;
  Property<TBorderStyle> BorderStyle;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class MemoLines;

// A multi-line edit box. `Lines` reads the lines as the memo shows them,
// wrapped at its width, without a final empty line.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;
  TStrings* Lines;
  Property<bool> WordWrap;
  Property<TScrollStyle> ScrollBars;
  Property<bool> ReadOnly;
  // The newest lines the memo keeps, counted as added (a line that wraps
  // counts once); older ones are dropped, many at a time. 0, the default,
  // keeps every line.
  Property<int> MaxLines;
  // Runs for each typed character before the memo takes it; the handler may
  // change the key, and the memo then takes the key as left (0: nothing).
  TKeyPressEvent OnKeyPress;
  void Clear();

 private:
  std::unique_ptr<MemoLines> lines_;
};

// csDropDown: an editable drop-down list, where the engineer picks an item
// or types a text. csDropDownList: a list to pick from, nothing typed.
enum TComboBoxStyle { csDropDown, csDropDownList };

// A drop-down list, editable unless its Style says otherwise. `OnChange`
// runs on every change of the text that the engineer makes.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  Property<TComboBoxStyle> Style;
  Property<String> Text;
  TStrings* Items;
  Property<int> ItemHeight;
  Property<int> ItemIndex;
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TStrings> items_;
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  Property<String> Caption;
  Property<bool> Checked;
  TNotifyEvent OnClick;
};
