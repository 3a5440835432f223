/*
 * Turns Enter and Esc into clicks on push buttons marked by dynamic properties; a false result
 * lets the form's window pass the key on to QWidget.
 */
#include "platform/vcl/DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

const char* const kDefaultButtonProperty = "brennickDefault";
const char* const kCancelButtonProperty = "brennickCancel";

namespace {

QPushButton* MarkedButton(QWidget* window, const char* mark) {
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    // A button inside a hidden or disabled parent fails here too, and the search goes on.
    if (button->property(mark).toBool() && button->isVisibleTo(window) && button->isEnabled()) {
      return button;
    }
  }
  return nullptr;
}

}  // namespace

bool ClickButtonForKey(QWidget* window, const QKeyEvent* key) {
  // Shift and the keypad modifier pass, so Shift+Enter still clicks.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  QPushButton* button = nullptr;
  if (key->key() == Qt::Key_Escape) {
    button = MarkedButton(window, kCancelButtonProperty);
  } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    // A button with the focus takes Enter itself, as on the desktop the
    // class library runs on.
    button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    // A focused button in another window does not count.
    if (button == nullptr || !window->isAncestorOf(button)) {
      button = MarkedButton(window, kDefaultButtonProperty);
    }
  }
  if (button == nullptr) return false;
  button->click();
  return true;
}
