// A user's hands: real mouse and key events, delivered through Qt's test
// input the way the window system delivers them, so the controls react as
// they do to a person (focus, press and release, key handling).
#include "platform/vcl/UserInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "platform/vcl/ControlOf.h"
#include "platform/vcl/Forms.h"

namespace {

// Where a click lands on a widget: the middle, except on check boxes and
// radio buttons, which are clicked on their indicator as a person would.
QPoint ClickPoint(QWidget* widget) {
  QStyle::SubElement indicator;
  if (qobject_cast<QRadioButton*>(widget) != nullptr) {
    indicator = QStyle::SE_RadioButtonIndicator;
  } else if (qobject_cast<QCheckBox*>(widget) != nullptr) {
    indicator = QStyle::SE_CheckBoxIndicator;
  } else {
    return widget->rect().center();
  }
  QStyleOptionButton option;
  option.initFrom(widget);
  QRect area = widget->style()->subElementRect(indicator, &option, widget);
  return area.isValid() ? area.center() : widget->rect().center();
}

void Click(QWidget* widget) {
  if (widget == nullptr) return;
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, ClickPoint(widget));
}

// The widget that keys typed "into a control" reach: the focus widget when
// it lies in the control, otherwise the control's own widget (a radio
// group's selected button).
QWidget* KeyTarget(TWinControl* control) {
  QWidget* widget = control->Widget();
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr && widget->window() != nullptr) focus = widget->window()->focusWidget();
  if (focus != nullptr && (focus == widget || widget->isAncestorOf(focus))) return focus;
  if (auto* group = dynamic_cast<TRadioGroup*>(control)) {
    int index = group->ItemIndex;
    if (QWidget* button = group->ButtonWidget(index < 0 ? 0 : index)) return button;
  }
  return widget;
}

}  // namespace

void ClickControl(TControl* control) {
  if (control != nullptr) Click(control->Widget());
}

void ClickRadioItem(TRadioGroup* group, int index) {
  if (group != nullptr) Click(group->ButtonWidget(index));
}

void TypeText(TWinControl* control, const std::string& text) {
  if (control == nullptr) return;
  QWidget* target = KeyTarget(control);
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      QTest::keyClick(target, Qt::Key_Return);
    } else if (c == '\b') {
      QTest::keyClick(target, Qt::Key_Backspace);
    } else {
      QTest::keyClick(target, c);
    }
  }
}

void PressKey(TWinControl* control, UserKey key) {
  if (control == nullptr) return;
  QWidget* target = KeyTarget(control);
  switch (key) {
    case UserKey::Enter:
      QTest::keyClick(target, Qt::Key_Return);
      break;
    case UserKey::Escape:
      QTest::keyClick(target, Qt::Key_Escape);
      break;
    case UserKey::Tab:
      QTest::keyClick(target, Qt::Key_Tab);
      break;
    case UserKey::BackTab:
      QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
      break;
    case UserKey::Up:
      QTest::keyClick(target, Qt::Key_Up);
      break;
    case UserKey::Down:
      QTest::keyClick(target, Qt::Key_Down);
      break;
    case UserKey::Left:
      QTest::keyClick(target, Qt::Key_Left);
      break;
    case UserKey::Right:
      QTest::keyClick(target, Qt::Key_Right);
      break;
    case UserKey::Backspace:
      QTest::keyClick(target, Qt::Key_Backspace);
      break;
    case UserKey::Space:
      QTest::keyClick(target, Qt::Key_Space);
      break;
  }
}

void ChooseMenuItem(TMenuItem* item) {
  if (item == nullptr) return;
  QAction* action = item->Action();
  // A command on the menu bar is clicked there; an item of a submenu is
  // clicked in the submenu, opened from its title on the bar.
  for (QObject* shown : action->associatedObjects()) {
    if (auto* bar = qobject_cast<QMenuBar*>(shown); bar != nullptr && bar->isVisible()) {
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(action).center());
      return;
    }
    if (auto* menu = qobject_cast<QMenu*>(shown)) {
      for (QObject* holder : menu->menuAction()->associatedObjects()) {
        auto* bar = qobject_cast<QMenuBar*>(holder);
        if (bar == nullptr || !bar->isVisible()) continue;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(menu->menuAction()).center());
        if (!menu->isVisible())
          menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(action).center());
        return;
      }
    }
  }
  // Not on a shown menu: choosing it is what its action does.
  action->trigger();
}

TWinControl* FocusedControl() {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr && QApplication::activeWindow() != nullptr)
    focus = QApplication::activeWindow()->focusWidget();
  if (focus == nullptr && Application != nullptr && Application->MainForm() != nullptr) {
    focus = Application->MainForm()->Widget()->focusWidget();
  }
  for (TControl* control = ControlOf(focus); control != nullptr;
       control = control->Widget()->parentWidget() != nullptr
                     ? ControlOf(control->Widget()->parentWidget())
                     : nullptr) {
    if (auto* windowed = dynamic_cast<TWinControl*>(control);
        windowed != nullptr && dynamic_cast<TForm*>(control) == nullptr) {
      return windowed;
    }
  }
  return nullptr;
}
