// A user's hands, for tests and tools: real mouse and key events delivered to
// the controls, as a person at the window makes them.
#pragma once

#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

enum class UserKey { Enter, Escape, Tab, BackTab, Up, Down, Left, Right, Backspace, Space };

// Clicks the middle of the control.
void ClickControl(TControl* control);
// Clicks the radio button of the item.
void ClickRadioItem(TRadioGroup* group, int index);
// Types each character; '\r' and '\n' are the Enter key.
void TypeText(TWinControl* control, const std::string& text);
void PressKey(TWinControl* control, UserKey key);
// Chooses the item as a click on it in its menu does.
void ChooseMenuItem(TMenuItem* item);
// The control that has the keyboard focus, among the window's own.
TWinControl* FocusedControl();
