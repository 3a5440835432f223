// Creation of a control's widget. The QApplication must exist before any
// widget, and a control's widget waits in a hidden holder until the control
// gets its Parent, so it never shows up as a window of its own.
#pragma once

#include <QWidget>

#include <utility>

#include "platform/vcl/QtApplication.h"

// The hidden widget that holds controls without a parent.
QWidget* ParentlessHolder();

template <typename WidgetClass, typename... Args>
WidgetClass* NewWidget(Args&&... args) {
  EnsureQtApplication();
  auto* widget = new WidgetClass(std::forward<Args>(args)...);
  widget->setParent(ParentlessHolder());
  return widget;
}
