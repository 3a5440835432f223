// Visual controls: place, size, visibility, tab order, font and colour.
#pragma once

#include "platform/vcl/Classes.h"

class QWidget;
class TWinControl;

enum TColor { clBtnFace, clWindow, clWindowText };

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
  QWidget* widget_;

 private:
  TWinControl* parent_ = nullptr;
  std::unique_ptr<TFont> font_;
};

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
 public:
  TWinControl(TComponent* AOwner, QWidget* widget);

  // Position in its parent's tab order, 0 first. Tab follows it.
  Property<int> TabOrder;
  Property<bool> TabStop;

  void SetFocus();
  bool Focused() const;
  // The widget that holds this control's children.
  virtual QWidget* ClientWidget() const { return widget_; }
};
