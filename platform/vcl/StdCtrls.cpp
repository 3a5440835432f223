// The simple standard controls: label, button, edit box and check box. The
// memo and the combo box have files of their own.
#include "platform/vcl/StdCtrls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

#include "platform/vcl/DialogKeys.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/NewWidget.h"
#include "platform/vcl/QtText.h"

namespace {

// A label is clicked when the mouse button goes down and comes up on it.
class ClickableLabel : public QLabel {
 public:
  explicit ClickableLabel(TLabel* owner) : owner_(owner) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

  // The place and size the label was given.
  QRect bounds{0, 0, 65, 13};

  // The widget covers the given bounds, grown to the text where it is wider.
  void FitText() {
    QSize text = sizeHint();
    setGeometry(bounds.x(), bounds.y(), std::max(bounds.width(), text.width()),
                std::max(bounds.height(), text.height()));
  }

  void SetText(const QString& text) {
    setText(text);
    FitText();
  }

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitText();
  }

  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    bool click = pressed_ && event->button() == Qt::LeftButton &&
                 rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
      RunHandler(owner_, [this] {
        if (owner_->OnClick) owner_->OnClick(owner_);
      });
  }

 private:
  TLabel* owner_;
  bool pressed_ = false;
};

// The form a control sits on, or null.
TForm* FormOf(TControl* control) {
  for (TWinControl* parent = control->Parent; parent != nullptr; parent = parent->Parent) {
    if (auto* form = dynamic_cast<TForm*>(parent)) return form;
  }
  return nullptr;
}

}  // namespace

// ---- TLabel ----------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner)
    : TControl(AOwner, NewWidget<ClickableLabel>(this)),
      Caption([this] { return FromQt(static_cast<QLabel*>(widget_)->text()); },
              [this](const String& text) {
                static_cast<ClickableLabel*>(widget_)->SetText(ToQt(text));
              }) {
  static_cast<ClickableLabel*>(widget_)->FitText();
}

void TLabel::ApplyBounds(int left, int top, int width, int height) {
  auto* label = static_cast<ClickableLabel*>(widget_);
  label->bounds = QRect(left, top, std::max(0, width), std::max(0, height));
  label->FitText();
}

void TLabel::ReadBounds(int& left, int& top, int& width, int& height) const {
  const QRect& bounds = static_cast<ClickableLabel*>(widget_)->bounds;
  left = bounds.x();
  top = bounds.y();
  width = bounds.width();
  height = bounds.height();
}

// ---- TButton ---------------------------------------------------------------

TButton::TButton(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<QPushButton>()),
      Caption(
          [this] { return FromQt(static_cast<QPushButton*>(widget_)->text()); },
          [this](const String& text) { static_cast<QPushButton*>(widget_)->setText(ToQt(text)); }),
      ModalResult([this] { return modalResult_; },
                  [this](const TModalResult& result) { modalResult_ = result; }),
      Default([this] { return widget_->property(kDefaultButtonProperty).toBool(); },
              [this](const bool& isDefault) {
                widget_->setProperty(kDefaultButtonProperty, isDefault);
                // Drawn with the heavier frame of the button that Enter clicks.
                static_cast<QPushButton*>(widget_)->setDefault(isDefault);
              }),
      Cancel(
          [this] { return widget_->property(kCancelButtonProperty).toBool(); },
          [this](const bool& isCancel) { widget_->setProperty(kCancelButtonProperty, isCancel); }) {
  auto* button = static_cast<QPushButton*>(widget_);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::StrongFocus);
  button->resize(75, 25);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    RunHandler(this, [this] {
      if (OnClick) OnClick(this);
      if (modalResult_ == mrNone) return;
      if (TForm* form = FormOf(this)) form->ModalResult = modalResult_;
    });
  });
}

void TButton::Click() {
  // Called from code: an exception goes to the caller, as with any call.
  if (OnClick) OnClick(this);
  if (modalResult_ == mrNone) return;
  if (TForm* form = FormOf(this)) form->ModalResult = modalResult_;
}

// ---- TEdit -----------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<QLineEdit>()),
      Text([this] { return FromQt(static_cast<QLineEdit*>(widget_)->text()); },
           [this](const String& text) {
             auto* edit = static_cast<QLineEdit*>(widget_);
             edit->setText(ToQt(text));
             // A text longer than the box shows its beginning, as after
             // the class library sets it.
             edit->setCursorPosition(0);
           }),
      ReadOnly([this] { return static_cast<QLineEdit*>(widget_)->isReadOnly(); },
               [this](const bool& readOnly) {
                 static_cast<QLineEdit*>(widget_)->setReadOnly(readOnly);
               }),
      BorderStyle(
          [this] { return static_cast<QLineEdit*>(widget_)->hasFrame() ? bsSingle : bsNone; },
          [this](const TBorderStyle& style) {
            static_cast<QLineEdit*>(widget_)->setFrame(style != bsNone);
          }) {
  InitColor(clWindow);
  widget_->setFocusPolicy(Qt::StrongFocus);
  widget_->resize(121, 21);
}

// ---- TCheckBox -------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<QCheckBox>()),
      Caption(
          [this] { return FromQt(static_cast<QCheckBox*>(widget_)->text()); },
          [this](const String& text) { static_cast<QCheckBox*>(widget_)->setText(ToQt(text)); }),
      Checked(
          [this] { return static_cast<QCheckBox*>(widget_)->isChecked(); },
          [this](const bool& checked) { static_cast<QCheckBox*>(widget_)->setChecked(checked); }) {
  auto* box = static_cast<QCheckBox*>(widget_);
  box->setFocusPolicy(Qt::StrongFocus);
  box->resize(97, 17);
  // The class library runs OnClick whenever the tick changes, from code too.
  QObject::connect(box, &QCheckBox::toggled, box, [this] {
    RunHandler(this, [this] {
      if (OnClick) OnClick(this);
    });
  });
}
