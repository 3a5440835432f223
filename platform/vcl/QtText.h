// Conversion between the class library's String and Qt's QString. The
// program's texts are byte strings of a one-byte character set: every byte,
// 128 to 255 included, stands for one character and comes back unchanged,
// so what the console sends is shown and sent back byte for byte.
#pragma once

#include <QString>

#include "platform/vcl/SysUtils.h"

inline QString ToQt(const String& text) {
  return QString::fromLatin1(text.str().data(), static_cast<qsizetype>(text.str().size()));
}
inline String FromQt(const QString& text) {
  QByteArray bytes = text.toLatin1();
  return String(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}
