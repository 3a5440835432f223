// The radio group: a framed set of radio buttons whose selection the group
// keeps itself. Qt's automatic exclusivity is off, because it toggles two
// buttons per change and cannot show a group with nothing selected; the
// group checks and unchecks its buttons and runs OnClick once per change.
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/NewWidget.h"
#include "platform/vcl/QtText.h"

namespace {

class RadioGroupBox;

class GroupButton : public QRadioButton {
 public:
  GroupButton(RadioGroupBox* box, int index, const QString& text);

 protected:
  // A click selects this item through the group; it never unchecks.
  void nextCheckState() override;
  // The arrow keys move the selection through the group, round and round,
  // in item order.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  RadioGroupBox* box_;
  int index_;
};

class RadioGroupBox : public QGroupBox {
 public:
  explicit RadioGroupBox(TRadioGroup* owner) : owner_(owner) { setFocusPolicy(Qt::NoFocus); }

  void AddItem(const QString& text) {
    auto* button = new GroupButton(this, static_cast<int>(buttons.size()), text);
    buttons.push_back(button);
    ApplyButtonStates();
    Arrange();
    if (isVisible()) button->show();
  }

  void ClearItems() {
    for (GroupButton* button : buttons) delete button;
    buttons.clear();
    itemIndex = -1;
  }

  // Clamps the index as the class library does; runs OnClick when the
  // selection changes to an item. A change by the user runs it as an event
  // handler, a change from code as a plain call.
  void Select(int index, bool byUser) {
    index = std::clamp(index, -1, static_cast<int>(buttons.size()) - 1);
    if (index == itemIndex) return;
    itemIndex = index;
    ApplyButtonStates();
    if (index < 0 || !owner_->OnClick) return;
    if (byUser) {
      RunHandler(owner_, [this] {
        if (owner_->OnClick) owner_->OnClick(owner_);
      });
    } else {
      owner_->OnClick(owner_);
    }
  }

  void Step(int from, int delta) {
    const int count = static_cast<int>(buttons.size());
    if (count == 0) return;
    int next = ((from + delta) % count + count) % count;
    buttons[static_cast<size_t>(next)]->setFocus(Qt::OtherFocusReason);
    Select(next, true);
  }

  // Items fill the first column from the top, then the next, each column as
  // wide as the group allows, the rows spread over the height below the
  // caption.
  void Arrange() {
    const int count = static_cast<int>(buttons.size());
    if (count == 0) return;
    const int perColumn = (count + columns - 1) / columns;
    const int textHeight = QFontMetrics(font()).height();
    const int buttonWidth = std::max(0, (width() - 10) / columns);
    const int rowsHeight = std::max(0, height() - textHeight - 5);
    const int buttonHeight = rowsHeight / perColumn;
    const int topMargin = textHeight + 1 + (rowsHeight % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
      buttons[static_cast<size_t>(i)]->setGeometry((i / perColumn) * buttonWidth + 8,
                                                   (i % perColumn) * buttonHeight + topMargin,
                                                   buttonWidth, buttonHeight);
    }
  }

  std::vector<GroupButton*> buttons;
  int itemIndex = -1;
  int columns = 1;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QGroupBox::resizeEvent(event);
    Arrange();
  }

 private:
  // Only the selected button is a tab stop; the others take the focus only
  // when clicked.
  void ApplyButtonStates() {
    for (size_t i = 0; i < buttons.size(); ++i) {
      bool selected = static_cast<int>(i) == itemIndex;
      buttons[i]->setChecked(selected);
      buttons[i]->setFocusPolicy(selected ? Qt::StrongFocus : Qt::ClickFocus);
    }
  }

  TRadioGroup* owner_;
};

GroupButton::GroupButton(RadioGroupBox* box, int index, const QString& text)
    : QRadioButton(text, box), box_(box), index_(index) {
  setAutoExclusive(false);
}

void GroupButton::nextCheckState() { box_->Select(index_, true); }

void GroupButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      box_->Step(index_, -1);
      return;
    case Qt::Key_Down:
    case Qt::Key_Right:
      box_->Step(index_, +1);
      return;
    default:
      QRadioButton::keyPressEvent(event);
  }
}

RadioGroupBox* BoxOf(QWidget* widget) { return static_cast<RadioGroupBox*>(widget); }

class RadioGroupItems : public TStrings {
 public:
  explicit RadioGroupItems(RadioGroupBox* box) : box_(box) {}
  int GetCount() const override { return static_cast<int>(box_->buttons.size()); }
  String Get(int index) const override {
    if (index < 0 || index >= GetCount())
      throw Exception(String("List index out of bounds (") + IntToStr(index) + ")");
    return FromQt(box_->buttons[static_cast<size_t>(index)]->text());
  }
  void Add(const String& text) override { box_->AddItem(ToQt(text)); }
  void Clear() override { box_->ClearItems(); }

 private:
  RadioGroupBox* box_;
};

}  // namespace

TRadioGroup::TRadioGroup(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<RadioGroupBox>(this)),
      Caption([this] { return FromQt(BoxOf(widget_)->title()); },
              [this](const String& text) { BoxOf(widget_)->setTitle(ToQt(text)); }),
      Items(nullptr),
      Columns([this] { return BoxOf(widget_)->columns; },
              [this](const int& columns) {
                BoxOf(widget_)->columns = std::clamp(columns, 1, 16);
                BoxOf(widget_)->Arrange();
              }),
      ItemIndex([this] { return BoxOf(widget_)->itemIndex; },
                [this](const int& index) { BoxOf(widget_)->Select(index, false); }) {
  // The group is no tab stop itself: its selected button is.
  takesFocus_ = false;
  TabStop = false;
  items_ = std::make_unique<RadioGroupItems>(BoxOf(widget_));
  Items = items_.get();
  widget_->resize(185, 105);
}

TRadioGroup::~TRadioGroup() = default;

QWidget* TRadioGroup::ButtonWidget(int index) const {
  const auto& buttons = BoxOf(widget_)->buttons;
  if (index < 0 || index >= static_cast<int>(buttons.size())) return nullptr;
  return buttons[static_cast<size_t>(index)];
}

QWidget* TRadioGroup::FocusWidget() const {
  RadioGroupBox* box = BoxOf(widget_);
  if (box->itemIndex >= 0) return box->buttons[static_cast<size_t>(box->itemIndex)];
  if (!box->buttons.empty()) return box->buttons.front();
  return widget_;
}

void TRadioGroup::CollectTabStops(std::vector<QWidget*>& stops) const {
  RadioGroupBox* box = BoxOf(widget_);
  if (box->itemIndex >= 0) stops.push_back(box->buttons[static_cast<size_t>(box->itemIndex)]);
}
