// Conversion between the class library's String and Qt's QString (UTF-8).
#pragma once

#include <QString>

#include "platform/vcl/SysUtils.h"

inline QString ToQt(const String& text) { return QString::fromStdString(text.str()); }
inline String FromQt(const QString& text) { return String(text.toStdString()); }
