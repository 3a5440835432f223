// Visual controls: place, size, visibility, tab order, font and colour.
#pragma once

#include "platform/vcl/Classes.h"

class QWidget;
class TWinControl;

enum TColor { clBtnFace, clWindow, clWindowText };

// How a modal form ended: the button that closed it, or mrCancel for its
// close box.
typedef int TModalResult;
const TModalResult mrNone = 0;
const TModalResult mrOk = 1;
const TModalResult mrCancel = 2;

// The frame of a form, and of the controls that have one (bsNone, bsSingle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
typedef TFormBorderStyle TBorderStyle;

class TFont : public TObject {
 public:
  explicit TFont(QWidget* widget);
  Property<String> Name;
  // Negative: character height in pixels at 96 dpi, as the layout stores it.
  Property<int> Height;
  Property<int> Size;  // points
  Property<TColor> Color;

 private:
  QWidget* widget_;
};

class TControl : public TComponent {
 public:
  TControl(TComponent* AOwner, QWidget* widget);
  ~TControl() override;

  Property<TWinControl*> Parent;
  Property<int> Left;
  Property<int> Top;
  Property<int> Width;
  Property<int> Height;
  Property<bool> Visible;
  Property<bool> Enabled;
  Property<TColor> Color;
  TFont* Font;

  void SetBounds(int left, int top, int width, int height);
  void Show() { Visible = true; }
  void Hide() { Visible = false; }
  // Where the control lies, in client coordinates of its window, for tests
  // and tools that click at it.
  int ScreenLeft() const;
  int ScreenTop() const;

  // The underlying widget; only the class library's own code uses it.
  QWidget* Widget() const { return widget_; }

 protected:
  // Place and size as the class library counts them. A form counts its
  // outer frame; other controls their widget in the parent's client area.
  virtual void ApplyBounds(int left, int top, int width, int height);
  virtual void ReadBounds(int& left, int& top, int& width, int& height) const;
  virtual void ApplyVisible(bool visible);
  virtual bool ReadVisible() const { return visible_; }
  // The colour a control has before anyone sets one.
  void InitColor(TColor color) { color_ = color; }

  QWidget* widget_;

 private:
  friend class TWinControl;
  void SetParent(TWinControl* parent);
  void ApplyColor(TColor color);
  // One of Left, Top, Width, Height (0 to 3), read or changed alone.
  int BoundsPart(int part) const;
  void SetBoundsPart(int part, int value);

  TWinControl* parent_ = nullptr;
  std::unique_ptr<TFont> font_;
  bool visible_ = true;
  TColor color_ = clBtnFace;
};

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
 public:
  TWinControl(TComponent* AOwner, QWidget* widget);
  // Destroys the controls it holds, as the class library does.
  ~TWinControl() override;

  // Position in its parent's tab order, 0 first. Tab follows it.
  Property<int> TabOrder;
  Property<bool> TabStop;

  void SetFocus();
  bool Focused() const;
  // The widget that holds this control's children.
  virtual QWidget* ClientWidget() const { return widget_; }

 protected:
  // The widget that takes the keyboard focus for this control.
  virtual QWidget* FocusWidget() const { return widget_; }
  // Appends the widgets at which Tab stops inside this control, in order:
  // the control itself when it is a tab stop, then its visible and enabled
  // children in their tab order.
  virtual void CollectTabStops(std::vector<QWidget*>& stops) const;
  // Sets the focus policy of FocusWidget() from TabStop.
  virtual void ApplyTabStop(bool tabStop);
  // Whether the control takes the focus at all (labels, panels do not).
  bool takesFocus_ = true;

 private:
  friend class TControl;
  void AddChild(TControl* child);
  void RemoveChild(TControl* child);
  int IndexInTabList() const;
  void MoveInTabList(int position);

  std::vector<TControl*> children_;
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = true;
};
