// From a widget back to the control it belongs to.
#pragma once

class QWidget;
class TControl;

// Name of the dynamic property in which each control's widget keeps its
// control.
extern const char* const kControlProperty;

// The control whose widget is `widget` or holds it; null for none.
TControl* ControlOf(const QWidget* widget);
