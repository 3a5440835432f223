// Forms: top-level windows with an optional menu bar above the client area.
//
// Sizes. The class library counts a form's Width and Height with its frame
// and caption. Until a window manager frames the window, and with no window
// manager at all (a bare virtual X display, the offscreen platform), the
// frame is taken as the classic one: a 4-pixel border on every side and a
// 19-pixel caption, so the client area of a form is Width - 8 by
// Height - 27 - the menu bar's height. For the main window, 549 x 406 with
// a menu bar 19 pixels high (the classic style at 8 points), that is
// 541 x 360. Once a window manager on X11 has framed the window, its real frame is
// counted instead and the inner size is adjusted so that the outer size
// stays as set.
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <functional>

#include "platform/vcl/DialogKeys.h"
#include "platform/vcl/NewWidget.h"
#include "platform/vcl/QtText.h"

namespace {

// The classic frame: left, caption plus top border, right, bottom.
const QMargins kClassicFrame(4, 23, 4, 4);

class FormWindow : public QWidget {
 public:
  FormWindow() : client(new QWidget(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    client->setFocusPolicy(Qt::NoFocus);
  }

  QWidget* client;
  QMenuBar* bar = nullptr;
  std::function<void(bool)> moveFocus;
  std::function<void()> closed;

 private:
  QMargins frame_ = kClassicFrame;
  bool fixed_ = false;

 public:
  int BarHeight() const {
    if (bar == nullptr) return 0;
    int height = bar->heightForWidth(width());
    return height > 0 ? height : bar->sizeHint().height();
  }

  void LayOut() {
    const int barHeight = BarHeight();
    if (bar != nullptr) bar->setGeometry(0, 0, width(), barHeight);
    client->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
  }

  // The frame that Width and Height count: the window manager's once it has
  // framed the window on X11, else the classic one.
  QMargins Frame() const { return frame_; }

  // A dialog's frame cannot be dragged to another size; the form's own
  // bounds still set it.
  void SetFixedSize(bool fixed) {
    fixed_ = fixed;
    if (fixed) {
      setFixedSize(size());
    } else {
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
  }

  void SetInnerSize(QSize inner) {
    if (fixed_)
      setFixedSize(inner);
    else
      resize(inner);
  }

  // Called when the window may have been framed: once the real frame is
  // known, the inner size changes so that the outer size stays as set.
  void TakeRealFrame() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !isVisible()) return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (outer == inner) return;  // no window manager
    const QMargins real(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (real == frame_) return;
    const QSize outerSize = size().grownBy(frame_);
    frame_ = real;
    SetInnerSize(outerSize.shrunkBy(frame_));
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    LayOut();
  }

  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate:
        TakeRealFrame();
        break;
      default:
        break;
    }
    return QWidget::event(event);
  }

  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (closed) closed();
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (!ClickButtonForKey(this, event)) QWidget::keyPressEvent(event);
  }

  // Tab and Backtab follow the class library's tab order, not Qt's chain.
  bool focusNextPrevChild(bool next) override {
    if (moveFocus) moveFocus(next);
    return true;
  }
};

FormWindow* WindowOf(QWidget* widget) { return static_cast<FormWindow*>(widget); }

Qt::WindowFlags FlagsFor(TFormBorderStyle style) {
  if (style != bsDialog) return Qt::Window;
  return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowCloseButtonHint;
}

// Where a form of this position is centred when first shown; empty for a
// form that keeps its place.
QRect CentringArea(TPosition position, const TForm* form) {
  if (position == poMainFormCenter) {
    TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
    if (main != nullptr && main != form && main->Widget()->isVisible()) {
      FormWindow* window = WindowOf(main->Widget());
      return window->geometry().marginsAdded(window->Frame());
    }
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return QRect();
  switch (position) {
    case poDesktopCenter:
      return screen->virtualGeometry();
    case poScreenCenter:
    case poMainFormCenter:
      return screen->geometry();
    default:
      return QRect();
  }
}

}  // namespace

struct TForm::Impl {
  TMainMenu* menu = nullptr;
  TPosition position = poDesigned;
  TFormBorderStyle borderStyle = bsSizeable;
  TModalResult modalResult = mrNone;
  bool created = false;
  bool destroyed = false;
  bool shownBefore = false;
};

TForm::TForm(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<FormWindow>()),
      Caption([this] { return FromQt(widget_->windowTitle()); },
              [this](const String& text) { widget_->setWindowTitle(ToQt(text)); }),
      ClientWidth([this] { return widget_->width(); },
                  [this](const int& width) {
                    int l, t, w, h;
                    ReadBounds(l, t, w, h);
                    QMargins frame = WindowOf(widget_)->Frame();
                    ApplyBounds(l, t, width + frame.left() + frame.right(), h);
                  }),
      ClientHeight([this] { return widget_->height() - WindowOf(widget_)->BarHeight(); },
                   [this](const int& height) {
                     int l, t, w, h;
                     ReadBounds(l, t, w, h);
                     QMargins frame = WindowOf(widget_)->Frame();
                     ApplyBounds(
                         l, t, w,
                         height + WindowOf(widget_)->BarHeight() + frame.top() + frame.bottom());
                   }),
      Position([this] { return impl_->position; },
               [this](const TPosition& p) { impl_->position = p; }),
      Menu([this] { return impl_->menu; },
           [this](TMainMenu* const& menu) {
             FormWindow* window = WindowOf(widget_);
             if (impl_->menu != nullptr) impl_->menu->ShowOn(nullptr);
             impl_->menu = menu;
             if (menu == nullptr) {
               delete window->bar;
               window->bar = nullptr;
             } else {
               if (window->bar == nullptr) {
                 window->bar = new QMenuBar(window);
                 // The menu stays in the window, above the client area, even
                 // on desktops that move menus to a global bar.
                 window->bar->setNativeMenuBar(false);
                 window->bar->show();
               }
               menu->ShowOn(window->bar);
             }
             LayOutClientArea();
           }),
      BorderStyle([this] { return impl_->borderStyle; },
                  [this](const TFormBorderStyle& style) {
                    impl_->borderStyle = style;
                    FormWindow* window = WindowOf(widget_);
                    const bool shown = window->isVisible();
                    window->setWindowFlags(FlagsFor(style));
                    window->SetFixedSize(style == bsDialog);
                    if (shown) window->show();
                  }),
      ModalResult([this] { return impl_->modalResult; },
                  [this](const TModalResult& result) { impl_->modalResult = result; }),
      impl_(std::make_unique<Impl>()) {
  FormWindow* window = WindowOf(widget_);
  // A form is a window of its own, not a child of the holder of parentless
  // controls.
  window->setParent(nullptr, Qt::Window);
  takesFocus_ = false;
  TabStop = false;
  InitColor(clBtnFace);
  window->moveFocus = [this](bool forward) { MoveFocus(forward); };
  window->closed = [this] {
    if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
  };
  ApplyBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  DoDestroy();
  if (impl_->menu != nullptr) {
    impl_->menu->ShowOn(nullptr);
    impl_->menu = nullptr;
  }
  // The components go while the window still stands, last created first.
  DestroyComponents();
  if (Application != nullptr) Application->RemoveForm(this);
}

QWidget* TForm::ClientWidget() const { return WindowOf(widget_)->client; }

void TForm::ApplyBounds(int left, int top, int width, int height) {
  FormWindow* window = WindowOf(widget_);
  QMargins frame = window->Frame();
  window->move(left, top);
  window->SetInnerSize(QSize(std::max(1, width - frame.left() - frame.right()),
                             std::max(1, height - frame.top() - frame.bottom())));
  window->LayOut();
}

void TForm::ReadBounds(int& left, int& top, int& width, int& height) const {
  FormWindow* window = WindowOf(widget_);
  QMargins frame = window->Frame();
  QPoint place = window->pos();
  left = place.x();
  top = place.y();
  width = window->width() + frame.left() + frame.right();
  height = window->height() + frame.top() + frame.bottom();
}

void TForm::ApplyVisible(bool visible) {
  FormWindow* window = WindowOf(widget_);
  if (!visible) {
    window->hide();
    return;
  }
  if (!impl_->shownBefore) {
    impl_->shownBefore = true;
    QRect area = CentringArea(impl_->position, this);
    if (!area.isEmpty()) {
      int l, t, w, h;
      ReadBounds(l, t, w, h);
      window->move(std::max(0, area.x() + (area.width() - w) / 2),
                   std::max(0, area.y() + (area.height() - h) / 2));
    }
  }
  window->LayOut();
  window->show();
  if (window->focusWidget() == nullptr) FocusFirstTabStop();
}

bool TForm::ReadVisible() const { return widget_->isVisible(); }

void TForm::Show() {
  ApplyVisible(true);
  widget_->raise();
  widget_->activateWindow();
}

void TForm::Close() { widget_->close(); }

TModalResult TForm::ShowModal() {
  FormWindow* window = WindowOf(widget_);
  TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  // A window of the main form's, so that the desktop keeps it above it.
  if (main != nullptr && main != this)
    window->setParent(main->Widget(), FlagsFor(impl_->borderStyle));
  window->setWindowModality(Qt::ApplicationModal);
  impl_->modalResult = mrNone;
  Show();
  while (impl_->modalResult == mrNone && window->isVisible() && !Application->Terminated()) {
    Application->HandleMessage();
  }
  if (impl_->modalResult == mrNone) impl_->modalResult = mrCancel;
  window->hide();
  window->setWindowModality(Qt::NonModal);
  // Standing alone again: the main form's end never takes this form along.
  window->setParent(nullptr, FlagsFor(impl_->borderStyle));
  return impl_->modalResult;
}

void TForm::DoCreate() {
  if (impl_->created) return;
  impl_->created = true;
  RunHandler(this, [this] {
    if (OnCreate) OnCreate(this);
  });
}

void TForm::DoDestroy() {
  if (impl_->destroyed) return;
  impl_->destroyed = true;
  RunHandler(this, [this] {
    if (OnDestroy) OnDestroy(this);
  });
}

void TForm::LayOutClientArea() { WindowOf(widget_)->LayOut(); }

void TForm::FocusFirstTabStop() {
  std::vector<QWidget*> stops;
  CollectTabStops(stops);
  if (!stops.empty()) stops.front()->setFocus(Qt::TabFocusReason);
}

void TForm::MoveFocus(bool forward) {
  std::vector<QWidget*> stops;
  CollectTabStops(stops);
  if (stops.empty()) return;
  const int count = static_cast<int>(stops.size());
  // The window's own focus widget counts even while another window, or
  // none, is active.
  QWidget* focus = widget_->focusWidget();
  if (focus == nullptr) focus = QApplication::focusWidget();
  int current = -1;
  for (int i = 0; i < count && focus != nullptr; ++i) {
    if (stops[i] == focus || stops[i]->isAncestorOf(focus)) current = i;
  }
  int target =
      current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
  stops[target]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
