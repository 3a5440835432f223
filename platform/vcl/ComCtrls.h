// The track bar.
#pragma once

#include "platform/vcl/Controls.h"

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto, tsManual };

// A slider. Vertical bars have Min at the top, as the class library draws
// them: Position 0 puts the thumb at the very top.
class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* AOwner);
  Property<TTrackBarOrientation> Orientation;
  Property<int> Min;
  Property<int> Max;
  Property<int> Position;
  Property<int> Frequency;
  Property<TTickMark> TickMarks;
  Property<TTickStyle> TickStyle;
  Property<int> ThumbLength;
  Property<int> SelStart;
  Property<int> SelEnd;
  Property<int> LineSize;
  Property<int> PageSize;
};
