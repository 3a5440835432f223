// The classic look. "MS Sans Serif" is not on Linux machines; it is mapped to
// Liberation Sans (metric-compatible with Arial), which fonts-liberation
// installs, so texts take about the widths the layout was drawn for.
#include "platform/vcl/ClassicLook.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleFactory>

const char* const kThumbLengthProperty = "brennickThumbLength";

namespace {

// The base style plus the track bar's thumb length, which the class library
// sets per control and Qt styles keep as one metric.
class ClassicStyle : public QProxyStyle {
 public:
  explicit ClassicStyle(QStyle* base) : QProxyStyle(base) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_SliderThickness && widget != nullptr) {
      QVariant thumb = widget->property(kThumbLengthProperty);
      if (thumb.isValid() && thumb.toInt() > 0) return thumb.toInt();
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

QStyle* BaseStyle() {
  // "Windows" is built into Qt's widget library on every platform; Fusion is
  // the fallback should a build leave it out.
  for (const char* name : {"Windows", "Fusion"}) {
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(name))) return style;
  }
  return nullptr;
}

QPalette ClassicPalette() {
  const QColor face(0xD4, 0xD0, 0xC8);
  QPalette palette(face);
  palette.setColor(QPalette::Window, face);
  palette.setColor(QPalette::Button, face);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::AlternateBase, face);
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Midlight, face);
  palette.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
  palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
  palette.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
  palette.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  const QColor grey(0x80, 0x80, 0x80);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, grey);
  palette.setColor(QPalette::Disabled, QPalette::Text, grey);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
  palette.setColor(QPalette::Disabled, QPalette::Base, face);
  return palette;
}

}  // namespace

QColor ClassicColor(TColor color) {
  switch (color) {
    case clBtnFace:
      return QColor(0xD4, 0xD0, 0xC8);
    case clWindow:
      return Qt::white;
    case clWindowText:
      return Qt::black;
  }
  return Qt::black;
}

QFont ClassicFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  return font;
}

void ApplyClassicLook() {
  for (const char* family : {"Liberation Sans", "Arial", "DejaVu Sans"}) {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QString::fromLatin1(family));
  }
  if (QStyle* base = BaseStyle()) QApplication::setStyle(new ClassicStyle(base));
  QApplication::setPalette(ClassicPalette());
  QApplication::setFont(ClassicFont());
}
