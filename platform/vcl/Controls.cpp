// Controls: place, size, visibility, colour, font, parents and tab order.
#include "platform/vcl/Controls.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "platform/vcl/ClassicLook.h"
#include "platform/vcl/ControlOf.h"
#include "platform/vcl/NewWidget.h"

const char* const kControlProperty = "brennickControl";

// Gives widgets of controls without a parent a place to live, so that they do not become windows
// of their own. It is made on the first call, after the application object, which Qt needs before
// any widget; later calls return the same one.
QWidget* ParentlessHolder() {
  static QWidget* holder = nullptr;
  if (holder == nullptr) {
    EnsureQtApplication();
    holder = new QWidget;
    holder->setAttribute(Qt::WA_DontShowOnScreen);
  }
  return holder;
}

// ---- TFont ----------------------------------------------------------------

namespace {

// The layout counts font sizes at 96 pixels per inch.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// A QFont holds its size in pixels or in points, and pixelSize() is -1 when points were set.
// Points are then converted: 8 points * 96 / 72 = 10.67, so 11 pixels.
int PixelSizeOf(const QFont& font) {
  if (font.pixelSize() > 0) return font.pixelSize();
  return static_cast<int>(std::lround(font.pointSizeF() * kPixelsPerPoint));
}

// widget->font() gives a copy, so the changed font has to be set again to take effect.
void ChangeFont(QWidget* widget, const std::function<void(QFont&)>& change) {
  QFont font = widget->font();
  change(font);
  widget->setFont(font);
}

}  // namespace

TFont::TFont(QWidget* widget)
    : Name([this] { return String(widget_->font().family().toStdString()); },
           [this](const String& name) {
             ChangeFont(widget_,
                        [&](QFont& f) { f.setFamily(QString::fromStdString(name.str())); });
           }),
      Height([this] { return -PixelSizeOf(widget_->font()); },
             [this](const int& height) {
               // Negative: the character height in pixels; positive: the
               // cell height, of which the character takes about 85%.
               int pixels = height < 0 ? -height : static_cast<int>(std::lround(height * 0.85));
               // Both signs end as a pixel size: -11 gives 11, and 13 gives 13 * 0.85 = 11.05, so
               // 11 too. Either one reads back as -11. Zero leaves the font as it was.
               if (pixels > 0) ChangeFont(widget_, [&](QFont& f) { f.setPixelSize(pixels); });
             }),
      Size(
          [this] {
            // Rounding lets a size survive the way through pixels: 8 points are set as 11 pixels,
            // and 11 / 1.333 = 8.25 reads as 8.
            return static_cast<int>(std::lround(PixelSizeOf(widget_->font()) / kPixelsPerPoint));
          },
          [this](const int& points) {
            int pixels = static_cast<int>(std::lround(points * kPixelsPerPoint));
            if (pixels > 0) ChangeFont(widget_, [&](QFont& f) { f.setPixelSize(pixels); });
          }),
      Color(
          [this] {
            // Only the palette is kept, not the TColor, so the colour is matched back; one that
            // matches neither of the first two reads as clWindowText.
            QColor c = widget_->palette().color(QPalette::WindowText);
            if (c == ClassicColor(clWindow)) return clWindow;
            if (c == ClassicColor(clBtnFace)) return clBtnFace;
            return clWindowText;
          },
          // A disabled control is drawn in grey whatever its font's colour,
          // as on Windows: the colour is the enabled one's alone.
          [this](const TColor& color) {
            QPalette palette = widget_->palette();
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
              palette.setColor(group, QPalette::WindowText, ClassicColor(color));
              palette.setColor(group, QPalette::Text, ClassicColor(color));
              palette.setColor(group, QPalette::ButtonText, ClassicColor(color));
            }
            widget_->setPalette(palette);
          }),
      widget_(widget) {}

// ---- TControl -------------------------------------------------------------

TControl::TControl(TComponent* AOwner, QWidget* widget)
    : TComponent(AOwner),
      Parent([this] { return parent_; }, [this](TWinControl* const& parent) { SetParent(parent); }),
      Left([this] { return BoundsPart(0); }, [this](const int& v) { SetBoundsPart(0, v); }),
      Top([this] { return BoundsPart(1); }, [this](const int& v) { SetBoundsPart(1, v); }),
      Width([this] { return BoundsPart(2); }, [this](const int& v) { SetBoundsPart(2, v); }),
      Height([this] { return BoundsPart(3); }, [this](const int& v) { SetBoundsPart(3, v); }),
      Visible([this] { return ReadVisible(); },
              [this](const bool& visible) { ApplyVisible(visible); }),
      // The control's own flag: a control in a disabled panel stays Enabled.
      Enabled([this] { return !widget_->testAttribute(Qt::WA_ForceDisabled); },
              [this](const bool& enabled) { widget_->setEnabled(enabled); }),
      Color([this] { return color_; }, [this](const TColor& color) { ApplyColor(color); }),
      Font(nullptr),
      widget_(widget) {
  font_ = std::make_unique<TFont>(widget_);
  Font = font_.get();
  // The way back from widget to control. The void pointer is made from a TControl pointer, so
  // ControlOf must cast it to that same type.
  widget_->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
}

// Climbs from the widget through its parents to the first that carries a control, so a part inside
// a compound widget, such as a combo box's edit field, leads to the combo box.
TControl* ControlOf(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    QVariant control = w->property(kControlProperty);
    if (control.isValid()) return static_cast<TControl*>(control.value<void*>());
  }
  return nullptr;
}

// Parts are numbered 0 left, 1 top, 2 width, 3 height, in the order of ReadBounds and ApplyBounds;
// `part` is not checked.
int TControl::BoundsPart(int part) const {
  int bounds[4];
  ReadBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
  return bounds[part];
}

// The other three parts are read first and applied again unchanged, so setting Left moves the
// control without resizing it.
void TControl::SetBoundsPart(int part, int value) {
  int bounds[4];
  ReadBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
  bounds[part] = value;
  ApplyBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
}

// Leaves the parent's lists first, so that they never hold a dead control. Deleting the widget
// also deletes the Qt widgets inside it; the child controls are gone by then, since ~TWinControl
// runs before this.
TControl::~TControl() {
  if (parent_ != nullptr) parent_->RemoveChild(this);
  delete widget_;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  ApplyBounds(left, top, width, height);
}

void TControl::ApplyBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void TControl::ReadBounds(int& left, int& top, int& width, int& height) const {
  QRect r = widget_->geometry();
  left = r.x();
  top = r.y();
  width = r.width();
  height = r.height();
}

void TControl::ApplyVisible(bool visible) {
  // The wish is stored even without a parent; SetParent applies it once the control has one.
  visible_ = visible;
  if (parent_ != nullptr) widget_->setVisible(visible);
}

void TControl::SetParent(TWinControl* parent) {
  // Setting the same parent again must do nothing: going on would move the control to the end of
  // the parent's tab list.
  if (parent == parent_) return;
  if (parent_ != nullptr) parent_->RemoveChild(this);
  parent_ = parent;
  widget_->setParent(parent != nullptr ? parent->ClientWidget() : ParentlessHolder());
  if (parent != nullptr) parent->AddChild(this);
  // Controls without a window of their own (labels) are drawn on their
  // parent, beneath every windowed control.
  if (dynamic_cast<TWinControl*>(this) == nullptr) widget_->lower();
  // Qt hides a widget when its parent changes, so the stored visibility has to be applied again
  // here, after the move.
  widget_->setVisible(parent != nullptr && visible_);
}

void TControl::ApplyColor(TColor color) {
  color_ = color;
  QPalette palette = widget_->palette();
  // The role differs between kinds of widget, so the widget is asked for it. Without the automatic
  // fill below, a plain child widget would let its parent's background show through.
  palette.setColor(widget_->backgroundRole(), ClassicColor(color));
  widget_->setPalette(palette);
  widget_->setAutoFillBackground(true);
}

// Counted from the top left corner of the top-level widget that holds the control, through all
// parents in between.
int TControl::ScreenLeft() const { return widget_->mapTo(widget_->window(), QPoint(0, 0)).x(); }

int TControl::ScreenTop() const { return widget_->mapTo(widget_->window(), QPoint(0, 0)).y(); }

// ---- TWinControl ----------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget)
    : TControl(AOwner, widget),
      TabOrder([this] { return IndexInTabList(); },
               [this](const int& position) { MoveInTabList(position); }),
      TabStop([this] { return tabStop_; },
              [this](const bool& tabStop) {
                tabStop_ = tabStop;
                ApplyTabStop(tabStop);
              }) {}

// Deleting a child here also takes it off its owner's component list, through ~TComponent, so the
// owner does not delete it a second time.
TWinControl::~TWinControl() {
  // Each child removes itself from the list as it is destroyed.
  while (!children_.empty()) delete children_.back();
}

void TWinControl::SetFocus() {
  if (QWidget* target = FocusWidget()) target->setFocus(Qt::OtherFocusReason);
}

// The focus may sit on a widget inside this one, so a container also counts as focused while one
// of its children has the focus.
bool TWinControl::Focused() const {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == widget_ || widget_->isAncestorOf(focus));
}

// Gathers the stops depth first: the control's own, then those of its children in tab order. A
// hidden or disabled child is left out with everything inside it.
void TWinControl::CollectTabStops(std::vector<QWidget*>& stops) const {
  if (takesFocus_ && tabStop_) stops.push_back(FocusWidget());
  for (TWinControl* child : tabList_) {
    if (child->visible_ && !child->widget_->testAttribute(Qt::WA_ForceDisabled))
      child->CollectTabStops(stops);
  }
}

void TWinControl::ApplyTabStop(bool tabStop) {
  // Without a tab stop the control still takes the focus by a click; only the Tab key passes it
  // by.
  if (takesFocus_) FocusWidget()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::AddChild(TControl* child) {
  children_.push_back(child);
  // Labels and other controls without a window go into the child list alone, so they take up no
  // place in the tab order.
  if (auto* windowed = dynamic_cast<TWinControl*>(child)) tabList_.push_back(windowed);
}

// Also called from ~TControl, when the child is no longer a TWinControl and a dynamic_cast would
// give null; so the tab list is searched by address, and a label is simply not found.
void TWinControl::RemoveChild(TControl* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), child), tabList_.end());
}

// The place counts windowed siblings only, from 0; without a parent it is -1.
int TWinControl::IndexInTabList() const {
  if (parent_ == nullptr) return -1;
  const auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::MoveInTabList(int position) {
  // As in the class library: the control moves to that place in its
  // parent's list and the others close up; a place past the end is the end.
  if (parent_ == nullptr) return;
  auto& list = parent_->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The limit is taken after the removal, so the list's size is itself a valid place, the end.
  // With A, B, C, moving A to 1 leaves B, C and gives B, A, C; moving it to 9 gives B, C, A, and a
  // negative place means the front.
  int place = std::clamp(position, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + place, this);
}
