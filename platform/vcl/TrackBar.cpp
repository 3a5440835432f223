// The track bar on QSlider. A vertical bar of the class library has Min at
// the top, where a QSlider has it at the bottom, so vertical bars invert
// both their appearance and their keys: Down moves the thumb down and adds.
#include <QSlider>

#include <algorithm>

#include "platform/vcl/ClassicLook.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/NewWidget.h"

namespace {

class TrackSlider : public QSlider {
 public:
  TTickMark tickMarks = tmBottomRight;
  TTickStyle tickStyle = tsAuto;
  int frequency = 1;
  int selStart = 0;
  int selEnd = 0;

  void ApplyTicks() {
    if (tickStyle == tsNone) {
      setTickPosition(QSlider::NoTicks);
      return;
    }
    switch (tickMarks) {
      case tmBottomRight:
        setTickPosition(QSlider::TicksBelow);  // right of a vertical bar
        break;
      case tmTopLeft:
        setTickPosition(QSlider::TicksAbove);  // left of a vertical bar
        break;
      case tmBoth:
        setTickPosition(QSlider::TicksBothSides);
        break;
    }
    // Manual ticks are placed one by one in the class library; none are
    // placed here, so only the ends would show: one interval spans them.
    setTickInterval(tickStyle == tsAuto ? std::max(1, frequency)
                                        : std::max(1, maximum() - minimum()));
  }

  void ApplyOrientation(TTrackBarOrientation orientation) {
    const bool vertical = orientation == trVertical;
    setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    setInvertedAppearance(vertical);
    setInvertedControls(vertical);
  }
};

TrackSlider* SliderOf(QWidget* widget) { return static_cast<TrackSlider*>(widget); }

}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<TrackSlider>()),
      Orientation(
          [this] {
            return SliderOf(widget_)->orientation() == Qt::Vertical ? trVertical : trHorizontal;
          },
          [this](const TTrackBarOrientation& o) { SliderOf(widget_)->ApplyOrientation(o); }),
      Min([this] { return SliderOf(widget_)->minimum(); },
          [this](const int& v) {
            SliderOf(widget_)->setMinimum(v);
            SliderOf(widget_)->ApplyTicks();
          }),
      Max([this] { return SliderOf(widget_)->maximum(); },
          [this](const int& v) {
            SliderOf(widget_)->setMaximum(v);
            SliderOf(widget_)->ApplyTicks();
          }),
      Position([this] { return SliderOf(widget_)->value(); },
               [this](const int& v) { SliderOf(widget_)->setValue(v); }),
      Frequency([this] { return SliderOf(widget_)->frequency; },
                [this](const int& v) {
                  SliderOf(widget_)->frequency = v;
                  SliderOf(widget_)->ApplyTicks();
                }),
      TickMarks([this] { return SliderOf(widget_)->tickMarks; },
                [this](const TTickMark& v) {
                  SliderOf(widget_)->tickMarks = v;
                  SliderOf(widget_)->ApplyTicks();
                }),
      TickStyle([this] { return SliderOf(widget_)->tickStyle; },
                [this](const TTickStyle& v) {
                  SliderOf(widget_)->tickStyle = v;
                  SliderOf(widget_)->ApplyTicks();
                }),
      ThumbLength([this] { return widget_->property(kThumbLengthProperty).toInt(); },
                  [this](const int& v) {
                    widget_->setProperty(kThumbLengthProperty, v);
                    widget_->updateGeometry();
                    widget_->update();
                  }),
      SelStart([this] { return SliderOf(widget_)->selStart; },
               [this](const int& v) { SliderOf(widget_)->selStart = v; }),
      SelEnd([this] { return SliderOf(widget_)->selEnd; },
             [this](const int& v) { SliderOf(widget_)->selEnd = v; }),
      LineSize([this] { return SliderOf(widget_)->singleStep(); },
               [this](const int& v) { SliderOf(widget_)->setSingleStep(v); }),
      PageSize([this] { return SliderOf(widget_)->pageStep(); },
               [this](const int& v) { SliderOf(widget_)->setPageStep(v); }) {
  TrackSlider* slider = SliderOf(widget_);
  slider->setFocusPolicy(Qt::StrongFocus);
  slider->setRange(0, 10);
  slider->setSingleStep(1);
  slider->setPageStep(2);
  slider->ApplyOrientation(trHorizontal);
  slider->ApplyTicks();
  widget_->setProperty(kThumbLengthProperty, 20);
  widget_->resize(150, 45);
}
