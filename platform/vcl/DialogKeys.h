// Enter and Esc in a form: Enter clicks the form's Default button (or the
// button that has the focus), Esc its Cancel button, as in the class
// library's dialogs.
#pragma once

class QKeyEvent;
class QWidget;

// Names of the dynamic properties that mark a TButton as Default or Cancel.
extern const char* const kDefaultButtonProperty;
extern const char* const kCancelButtonProperty;

// Clicks the button that the key stands for in the window, if the window has
// one that is shown and enabled. True when a button was clicked.
bool ClickButtonForKey(QWidget* window, const QKeyEvent* key);
