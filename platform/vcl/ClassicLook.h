// The classic desktop look: the "Windows" widget style, a grey button face,
// and "MS Sans Serif" at 8 points mapped to the closest sans font.
#pragma once

#include <QColor>
#include <QFont>

#include "platform/vcl/Controls.h"

// Sets style, palette and default font on the QApplication.
void ApplyClassicLook();

QColor ClassicColor(TColor color);

// The window font of the layout: "MS Sans Serif", 11 pixels high.
QFont ClassicFont();

// Name of the dynamic property through which a track bar tells the style its
// thumb length.
extern const char* const kThumbLengthProperty;
