// The panel: a raised bevel with its caption centred, holding other
// controls. It is no tab stop itself; Tab visits the controls it holds.
#include <QFrame>
#include <QPainter>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/NewWidget.h"
#include "platform/vcl/QtText.h"

namespace {

class PanelFrame : public QFrame {
 public:
  PanelFrame() {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
  }

  QString caption;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (caption.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption);
  }
};

PanelFrame* FrameOf(QWidget* widget) { return static_cast<PanelFrame*>(widget); }

}  // namespace

TPanel::TPanel(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<PanelFrame>()),
      Caption([this] { return FromQt(FrameOf(widget_)->caption); },
              [this](const String& text) {
                FrameOf(widget_)->caption = ToQt(text);
                widget_->update();
              }) {
  takesFocus_ = false;
  TabStop = false;
  widget_->resize(185, 41);
}
